#pragma once

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

namespace Orvex::Math
{

// Principal components of a set of observations (rows) of D variables
// (columns): the eigen decomposition of their scatter matrix, eigenvalues in
// increasing order, so the last eigenvector column is the first component.
// Rotations into and out of the component basis work on uncentred values.
// One thread at a time; nothing is computed lazily except by Compute.
class CPrincipalComponents
{
public:
    explicit CPrincipalComponents(int dimension);

    // Empties observations and components; the analysis becomes dirty.
    void Clear();
    // A different dimension clears the analysis; a negative one is refused.
    bool SetDimension(int dimension);
    int GetDimension() const { return m_dimension; }

    // False (nothing added) unless values holds exactly GetDimension() values
    // and the stored observations have that many columns.
    bool AddObservation(const std::vector<double>& values);

    // Recomputes the components when dirty. False when there is nothing to
    // analyse or the observations cannot be analysed (a value that is not
    // finite, a scatter that overflows, a solver failure): the components are
    // then empty and the analysis stays dirty. True when clean.
    bool Compute();
    bool IsDirty() const { return m_dirty; }
    // True when the components match the observations' width (Compute succeeded
    // for data of this shape).
    bool HasComponents() const;

    // The share of the total variance held by the first count components; the
    // partial sum itself when the total is 0.
    double GetExplainedRatio(int count) const;
    // Each observation rotated into the component basis, every varying column
    // normalised to [0, 1] and every constant one set to 0; unnormalised when
    // no column varies. Empty when there are no components.
    Eigen::MatrixXd GetNormalisedProjections() const;

    // Change of basis in place; false (values untouched) unless there are
    // components and values has one entry per variable.
    bool RotateToComponents(std::vector<double>& values) const;
    bool RotateFromComponents(std::vector<double>& values) const;

    // The owner saves and restores the observations directly; a write makes
    // the analysis dirty through MarkDirty.
    const Eigen::MatrixXd& GetObservations() const { return m_observations; }
    Eigen::MatrixXd& GetObservations() { return m_observations; }
    void MarkDirty() { m_dirty = true; }

    const Eigen::MatrixXd& GetEigenvalues() const { return m_eigenvalues; }
    const Eigen::MatrixXd& GetEigenvectors() const { return m_eigenvectors; }
    const Eigen::MatrixXd& GetInverseRotation() const { return m_inverseRotation; }

private:
    bool Rotate(const Eigen::MatrixXd& rotation, std::vector<double>& values) const;

    Eigen::MatrixXd m_observations;
    std::int32_t m_dimension;
    bool m_dirty = true;
    Eigen::MatrixXd m_eigenvalues;
    Eigen::MatrixXd m_eigenvectors;
    Eigen::MatrixXd m_inverseRotation;
};

} // namespace Orvex::Math
