/*
 * Builds the list of payload words, each with its anchor cell, from the camera's binning,
 * dual-MGX, row-reduction, region and HDR settings, and maps per-word values back onto the full
 * sensor. The constructor first picks the footprint and the row step. It then walks the clamped
 * region row by row or, on centre-split chips, walks both halves from the centre outward, storing
 * the upper half reversed. cellsOf expands an anchor into its one, two or four cells, mirrored for
 * upper-half words, and place uses it to spread the values over a sensor-sized field.
 */
#include "sim/ReadoutPlan.h"

#include "sim/CameraState.h"

#include <algorithm>

ReadoutPlan::ReadoutPlan(const CameraState& state, FrameKind kind)
    : sensorColumns(state.chip.columns), sensorRows(state.chip.rows)
{
    const bool hb = state.horizontalBinning;
    const bool vb = state.verticalBinning;
    const bool dm = state.dualMGX;
    const int f = state.rowReductionFactor();
    // Dual MGX doubles the row step: with a reduction factor of 2, s is 4.
    const int s = dm ? 2 * f : f;

    // Dual-MGX distance frames without horizontal binning read row pairs. With horizontal binning,
    // dual MGX falls to the 2x2 block below whatever the frame kind.
    if (dm && !hb && kind == FrameKind::Tof) {
        planFootprint = Footprint::VerticalPair;
        step = s;
    } else if (hb && (vb || dm)) {
        planFootprint = Footprint::Block2x2;
        step = s;
    } else if (hb) {
        planFootprint = Footprint::HorizontalPair;
        step = s;
    } else if (vb) {
        planFootprint = Footprint::VerticalPair;
        step = s;
    } else if (dm) {
        planFootprint = Footprint::SingleCell;
        step = 1;
    } else {
        planFootprint = Footprint::SingleCell;
        step = s;
    }

    const int fw = footprintWidth();
    const int fh = footprintHeight();
    const int x1 = std::clamp(state.roiX1, 0, sensorColumns - 1);
    const int x2 = std::clamp(state.roiX2, x1, sensorColumns - 1);
    const int width = x2 - x1 + 1;
    // A trailing column that fills no whole footprint is dropped: a width of 321 with pairs gives
    // 160 words per row.
    const int wordsPerRow = width / fw;

    if (state.chip.centreSplit()) {
        // Both halves are read from the centre outward: the upper half right to left and
        // upward from the row above the centre, the lower half left to right and downward
        // from the centre row. The payload holds the upper half in reverse, so that it
        // reads as an ordinary top-to-bottom image ending on the centre.
        const int centre = state.centreRow();
        // The upper top row is clamped below the centre, so the half is at least one row high. For
        // example, centre 120 and top row 0 give 120 rows.
        const int halfHeight = centre - std::clamp(state.upperTopRow(), 0, centre - 1);
        // These are the footprint starts that fit: a half height of 120 with a footprint height of
        // 2 and a step of 2 gives 118 / 2 + 1 = 60 rows, and a half smaller than the footprint
        // gives none.
        const int payloadRows = halfHeight >= fh ? (halfHeight - fh) / step + 1 : 0;
        const int half = payloadRows * wordsPerRow;
        planWords.resize(2 * half);
        for (int i = 0; i < half; ++i) {
            const int r = i / wordsPerRow;
            const int k = i % wordsPerRow;
            // The rows at distance r above and below the centre get the same flag, and the flag
            // alternates with r. Its parity comes from the lower row's payload index payloadRows +
            // r.
            const bool second = (payloadRows + r) % 2 != 0;
            const int upperRow = centre - 1 - step * r;
            const int upperColumn = x1 + width - 1 - fw * k;
            // Here i = 0 is the right end of the row just above the centre and lands at index half
            // - 1. The top row's left end lands at index 0, so the upper payload reads top to
            // bottom and left to right, with each anchor at the footprint's right and bottom.
            planWords[half - 1 - i] = {upperRow * sensorColumns + upperColumn, true, second};
            const int lowerRow = centre + step * r;
            const int lowerColumn = x1 + fw * k;
            planWords[half + i] = {lowerRow * sensorColumns + lowerColumn, false, second};
        }
    } else {
        const int y1 = std::clamp(state.roiY1, 0, sensorRows - 1);
        const int y2 = std::clamp(state.roiY2, y1, sensorRows - 1);
        const int height = y2 - y1 + 1;
        const int payloadRows = height >= fh ? (height - fh) / step + 1 : 0;
        planWords.resize(payloadRows * wordsPerRow);
        for (int r = 0; r < payloadRows; ++r) {
            for (int k = 0; k < wordsPerRow; ++k) {
                const int row = y1 + step * r;
                const int column = x1 + fw * k;
                // Without a centre split, HDR rows alternate starting with the second integration
                // on payload row 0.
                planWords[r * wordsPerRow + k] = {row * sensorColumns + column, false, r % 2 == 0};
            }
        }
    }
    // Without HDR every word uses the first integration time, whatever the loops above set.
    if (!state.hdr) {
        for (Word& word : planWords)
            word.secondIntegration = false;
    }
}

int ReadoutPlan::footprintWidth() const
{
    return planFootprint == Footprint::HorizontalPair || planFootprint == Footprint::Block2x2 ? 2 : 1;
}

int ReadoutPlan::footprintHeight() const
{
    return planFootprint == Footprint::VerticalPair || planFootprint == Footprint::Block2x2 ? 2 : 1;
}

// The caller must provide room for four cells. The cells come in the order anchor, horizontal
// neighbour, vertical neighbour, diagonal, and upper-half words extend left and up instead of
// right and down.
int ReadoutPlan::cellsOf(int i, int* cells) const
{
    const Word& word = planWords.at(i);
    const int dx = word.upper ? -1 : 1;
    const int dy = word.upper ? -sensorColumns : sensorColumns;
    int count = 0;
    cells[count++] = word.cell;
    if (footprintWidth() == 2)
        cells[count++] = word.cell + dx;
    if (footprintHeight() == 2) {
        cells[count++] = word.cell + dy;
        if (footprintWidth() == 2)
            cells[count++] = word.cell + dx + dy;
    }
    return count;
}

void ReadoutPlan::place(const quint16* values, qint32* field) const
{
    placeValues(values, field);
}

void ReadoutPlan::place(const qint32* values, qint32* field) const
{
    placeValues(values, field);
}

template <class Value>
void ReadoutPlan::placeValues(const Value* values, qint32* field) const
{
    // Every cell starts at -1, so cells that no word covers keep that mark.
    std::fill(field, field + sensorColumns * sensorRows, -1);
    const int half = planWords.size() / 2;
    int cells[4];
    // Upper and lower halves never share a cell, so placing each half from the centre
    // outward gives the same result as the interleaved order of the readout.
    auto placeWord = [&](int i) {
        const int count = cellsOf(i, cells);
        for (int c = 0; c < count; ++c) {
            // Cells outside the sensor are skipped rather than written.
            if (cells[c] >= 0 && cells[c] < sensorColumns * sensorRows)
                field[cells[c]] = values[i];
        }
    };
    // A split plan is recognised by its first word lying in the upper half. Non-split plans and
    // empty plans take the plain pass in payload order.
    if (!planWords.isEmpty() && planWords.first().upper) {
        for (int i = half - 1; i >= 0; --i)
            placeWord(i);
        for (int i = half; i < planWords.size(); ++i)
            placeWord(i);
    } else {
        for (int i = 0; i < planWords.size(); ++i)
            placeWord(i);
    }
}
