#include "FieldPool.h"

#include "frames/DataPixelfield.h"

namespace {
// Enough for a loop that keeps its last few frames of the largest kind (five DCS images); a
// script that held thousands of frames and let them go gives the rest of the memory back.
constexpr size_t kShelfSize = 16;
} // namespace

FieldPool::FieldPool(Settings* settings) : m_settings(settings), m_shelf(std::make_shared<Shelf>())
{
}

FieldPool::~FieldPool() = default;

std::shared_ptr<DataPixelfield> FieldPool::take()
{
    std::unique_ptr<DataPixelfield> field;
    {
        const std::lock_guard<std::mutex> lock(m_shelf->mutex);
        if (!m_shelf->fields.empty()) {
            field = std::move(m_shelf->fields.back());
            m_shelf->fields.pop_back();
        }
    }
    if (!field)
        field = std::make_unique<DataPixelfield>(m_settings);
    // Returned to the shelf when the last frame lets go, unless the camera is gone by then.
    const std::weak_ptr<Shelf> shelf = m_shelf;
    return std::shared_ptr<DataPixelfield>(field.release(), [shelf](DataPixelfield* released) {
        std::unique_ptr<DataPixelfield> owned(released);
        if (const std::shared_ptr<Shelf> alive = shelf.lock()) {
            const std::lock_guard<std::mutex> lock(alive->mutex);
            if (alive->fields.size() < kShelfSize)
                alive->fields.push_back(std::move(owned));
        }
    });
}
