/*
 * Times layout passes over three cell trees, each beside a plain loop that MeasureAgainstBaseline
 * runs for comparison. The row and the table are filled once, outside the timed callables, so
 * their repeated UpdateLayout calls rearrange the same cells. The tree benchmark instead builds
 * and tears down everything within the timed call, so allocation counts there. In all three,
 * layout is switched on after the last cell has been added.
 */
#include "AudioBenchRatio.h"

#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutCell.h"
#include "Orvex/Layout/CTableLayoutCell.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Layout
{
namespace
{

// Arranging a row of 200 leaves (with and without reflow), against a native
// loop that sums and places the same widths.
void ArrangeRow(benchmark::State& state, bool reflow)
{
    constexpr int kChildren = 200;
    CGroupLayoutCell row(2000, 40, 2, 2, 3, kLayoutHorizontal);
    row.SetAutoWidth(false);
    row.SetReflow(reflow);
    std::vector<std::int32_t> widths;
    // Widths cycle through 5 to 11 and flex through 0, 1 and 2, so neighbours differ: index 8 gets
    // width 6 and flex 2.
    for (int index = 0; index < kChildren; ++index)
    {
        auto* leaf = new CLayoutCell();
        leaf->SetSize(Orvex::Core::C2DSize(5 + index % 7, 10));
        CLayoutOptions options;
        options.SetFlex(static_cast<float>(index % 3));
        row.AddCell(leaf, options, 1);
        widths.push_back(5 + index % 7);
    }
    row.SetLayoutEnabled(true, true);
    std::vector<std::int32_t> positions(widths.size());
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { row.UpdateLayout(); },
        [&] {
            std::int32_t x = 0;
            for (std::size_t index = 0; index < widths.size(); ++index)
            {
                // Each position is the sum of the earlier widths plus 3 per cell: widths 5, 6 and
                // 7 land at 0, 8 and 17.
                positions[index] = x;
                x += widths[index] + 3;
            }
            benchmark::DoNotOptimize(positions.data());
        });
}

void BM_LayoutRow200(benchmark::State& state)
{
    ArrangeRow(state, false);
}

void BM_LayoutRow200Reflow(benchmark::State& state)
{
    ArrangeRow(state, true);
}

// A 100 x 10 table with row and cell flex.
void BM_LayoutTable100x10(benchmark::State& state)
{
    CTableLayoutCell table(2000, 4000, 2, 2, 1, 1);
    table.SetAutoSize(false);
    std::vector<std::int32_t> widths;
    for (int row = 0; row < 100; ++row)
    {
        CTableLayoutCell::CRowOptions rowOptions;
        // Odd rows get flex 1 and even rows 0, while the leaf heights cycle through 8 to 12.
        rowOptions.flex = row % 2;
        table.AddRow(rowOptions);
        for (int column = 0; column < 10; ++column)
        {
            auto* leaf = new CLayoutCell();
            leaf->SetSize(Orvex::Core::C2DSize(10 + column, 8 + row % 5));
            CLayoutOptions options;
            options.SetFlex(static_cast<float>(column % 3));
            table.AddCell(leaf, options, 1);
            widths.push_back(10 + column);
        }
    }
    table.SetLayoutEnabled(true, true);
    std::vector<std::int32_t> columns(10);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { table.UpdateLayout(); },
        [&] {
            // The widths were pushed row by row, so the index modulo 10 is the column: index 23 is
            // row 2, column 3, with width 13.
            for (std::size_t index = 0; index < widths.size(); ++index)
                columns[index % 10] = std::max(columns[index % 10], widths[index]);
            benchmark::DoNotOptimize(columns.data());
        });
}

// Building a 1,000-cell tree and its first layout, against allocating the
// same number of leaves.
void BM_LayoutFirstLayout1000(benchmark::State& state)
{
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [] {
            // The root is a local of the timed callable, so its destruction is timed as well.
            // Under it go 40 rows of 24 leaves, 40 + 960 = 1000 cells, which is the number of
            // allocations the baseline makes.
            CGroupLayoutCell root(0, 0, 2, 2, 2, kLayoutVertical);
            for (int rowIndex = 0; rowIndex < 40; ++rowIndex)
            {
                auto* row = new CGroupLayoutCell(0, 0, 1, 1, 1, kLayoutHorizontal);
                root.AddCell(row, CLayoutOptions(), 1);
                for (int column = 0; column < 24; ++column)
                {
                    auto* leaf = new CLayoutCell();
                    leaf->SetSize(Orvex::Core::C2DSize(4 + column % 5, 6));
                    row->AddCell(leaf, CLayoutOptions(), 1);
                }
            }
            // No UpdateLayout call follows here, unlike in the row and table benchmarks.
            root.SetLayoutEnabled(true, true);
            benchmark::DoNotOptimize(root.GetSize());
        },
        [] {
            std::vector<std::unique_ptr<std::int64_t>> cells;
            for (int index = 0; index < 1000; ++index)
                cells.push_back(std::make_unique<std::int64_t>(index));
            benchmark::DoNotOptimize(cells.data());
        });
}

BENCHMARK(BM_LayoutRow200);
BENCHMARK(BM_LayoutRow200Reflow);
BENCHMARK(BM_LayoutTable100x10);
BENCHMARK(BM_LayoutFirstLayout1000);

} // namespace
} // namespace Orvex::Layout
