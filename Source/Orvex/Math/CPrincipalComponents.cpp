/*
 * Collects observations row by row, derives the eigen decomposition of their scatter matrix, and
 * uses it for ratios, projections and changes of basis. AddObservation sets the dirty flag and a
 * successful Compute clears it, so Compute has to run after data is added and before results are
 * read. The const readers never recompute: until the next Compute they work with the eigenvectors
 * of the previous one.
 */
#include "Orvex/Math/CPrincipalComponents.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>

namespace Orvex::Math
{

CPrincipalComponents::CPrincipalComponents(int dimension) : m_dimension(std::max(dimension, 0)) {}

void CPrincipalComponents::Clear()
{
    m_observations.resize(0, 0);
    m_eigenvalues.resize(0, 0);
    m_eigenvectors.resize(0, 0);
    m_inverseRotation.resize(0, 0);
    m_dirty = true;
}

bool CPrincipalComponents::SetDimension(int dimension)
{
    if (dimension < 0)
        return false;
    if (dimension != m_dimension)
    {
        m_dimension = dimension;
        Clear();
    }
    return true;
}

bool CPrincipalComponents::AddObservation(const std::vector<double>& values)
{
    const auto width = static_cast<Eigen::Index>(m_dimension);
    if (values.size() != static_cast<std::size_t>(m_dimension))
        return false;
    // The stored matrix can be replaced through GetObservations, so its width need not match
    // m_dimension.
    if (m_observations.rows() > 0 && m_observations.cols() != width)
        return false;
    const Eigen::Index row = m_observations.rows();
    // A plain resize would lose the rows already stored. The matrix is column-major, so each added
    // row copies all of it.
    m_observations.conservativeResize(row + 1, width);
    for (Eigen::Index j = 0; j < width; ++j)
        m_observations(row, j) = values[static_cast<std::size_t>(j)];
    m_dirty = true;
    return true;
}

bool CPrincipalComponents::Compute()
{
    if (!m_dirty)
        return true;
    const Eigen::Index n = m_observations.rows();
    const Eigen::Index d = m_observations.cols();
    if (n == 0 || d == 0)
        return false;

    // Dropped ahead of the checks below, so that a refusal there cannot leave results of earlier
    // data behind.
    m_eigenvalues.resize(0, 0);
    m_eigenvectors.resize(0, 0);
    m_inverseRotation.resize(0, 0);

    // The solver gives no meaningful result for NaN or infinite input (and may
    // not converge), so such observations are refused rather than analysed.
    if (!m_observations.allFinite())
        return false;

    // Observations (1, 2) and (3, 6) have mean (2, 4), centred rows (-1, -2) and (1, 2), and
    // scatter rows (2, 4) and (4, 8), with eigenvalues 0 and 10. The scatter is not divided by n;
    // that factor would cancel in the explained ratio and leave the eigenvectors' directions
    // unchanged.
    const Eigen::RowVectorXd mean = m_observations.colwise().sum() / static_cast<double>(n);
    const Eigen::MatrixXd centred = m_observations.rowwise() - mean;
    const Eigen::MatrixXd scatter = centred.transpose() * centred;
    // Finite observations can still overflow when multiplied, as 1e200 squared does.
    if (!scatter.allFinite())
        return false;

    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(scatter, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success)
        return false;

    m_eigenvalues = solver.eigenvalues();
    m_eigenvectors = solver.eigenvectors();
    // The eigenvectors of a symmetric matrix are orthonormal here, so the transpose is the
    // inverse.
    m_inverseRotation = m_eigenvectors.transpose();
    m_dirty = false;
    return true;
}

bool CPrincipalComponents::HasComponents() const
{
    const Eigen::Index d = m_observations.cols();
    return d > 0 && m_eigenvectors.rows() == d && m_eigenvectors.cols() == d && m_eigenvalues.rows() == d;
}

double CPrincipalComponents::GetExplainedRatio(int count) const
{
    const Eigen::Index size = m_eigenvalues.size();
    const Eigen::Index k = std::clamp(static_cast<Eigen::Index>(count), Eigen::Index{0}, size);
    double partial = 0.0;
    // Eigenvalues are in increasing order, so the sum starts at the end: for 1, 3, 6 and count 1
    // it is 6, and the ratio is 6 / 10 = 0.6.
    for (Eigen::Index i = size - 1; i >= size - k; --i)
        partial += m_eigenvalues(i);
    double total = 0.0;
    for (Eigen::Index i = 0; i < size; ++i)
        total += m_eigenvalues(i);
    if (total == 0.0 || std::isnan(total))
        return partial;
    return partial / total;
}

Eigen::MatrixXd CPrincipalComponents::GetNormalisedProjections() const
{
    if (!HasComponents())
        return Eigen::MatrixXd();
    Eigen::MatrixXd projections = m_observations * m_eigenvectors;
    if (projections.rows() == 0)
        return projections;

    const Eigen::RowVectorXd minima = projections.colwise().minCoeff();
    const Eigen::RowVectorXd maxima = projections.colwise().maxCoeff();
    if ((maxima.array() != minima.array()).any())
    {
        for (Eigen::Index j = 0; j < projections.cols(); ++j)
        {
            const double range = maxima(j) - minima(j);
            // A constant column would otherwise divide 0 by 0. A varying one such as 2, 4, 6
            // becomes 0, 0.5, 1.
            if (range == 0.0)
                projections.col(j).setZero();
            else
                projections.col(j) = (projections.col(j).array() - minima(j)) / range;
        }
    }
    return projections;
}

bool CPrincipalComponents::Rotate(const Eigen::MatrixXd& rotation, std::vector<double>& values) const
{
    if (!HasComponents() || values.size() != static_cast<std::size_t>(rotation.rows()))
        return false;
    // The map views the caller's vector, so the assignment to row below writes the result in
    // place. HasComponents has checked that the basis is square, so the length stays the same.
    Eigen::Map<Eigen::RowVectorXd> row(values.data(), rotation.rows());
    const Eigen::RowVectorXd rotated = row * rotation;
    row = rotated;
    return true;
}

bool CPrincipalComponents::RotateToComponents(std::vector<double>& values) const
{
    return Rotate(m_eigenvectors, values);
}

bool CPrincipalComponents::RotateFromComponents(std::vector<double>& values) const
{
    return Rotate(m_inverseRotation, values);
}

} // namespace Orvex::Math
