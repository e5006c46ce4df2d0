#pragma once

#include <memory>
#include <mutex>
#include <vector>

class DataPixelfield;
class Settings;

// Sensor-sized pixel fields for the frames a script holds. A frame keeps its fields for as long
// as Python refers to it (its arrays are views of them); when it is released they come back
// here, so a loop over frames decodes into the same few fields and allocates nothing. Fields
// still held when the camera goes away are simply freed with their last frame.
class FieldPool final
{
public:
    explicit FieldPool(Settings* settings);
    ~FieldPool();
    FieldPool(const FieldPool&) = delete;
    FieldPool& operator=(const FieldPool&) = delete;

    // A field sized for the connected sensor; its contents are the next decode's to set.
    std::shared_ptr<DataPixelfield> take();

private:
    struct Shelf
    {
        std::mutex mutex;
        std::vector<std::unique_ptr<DataPixelfield>> fields;
    };

    Settings* m_settings;
    std::shared_ptr<Shelf> m_shelf;
};
