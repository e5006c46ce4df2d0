// Python's headers before Qt's: Qt defines `slots`, a member name in Python's type objects.
#include "Bindings.h"

#include <pybind11/numpy.h>

#include "CapturedFrame.h"
#include "frames/DataPixelfield.h"

#include <cstring>

namespace py = pybind11;

namespace {

// Gives the name for each kind, the reverse of kindFromName in BindCamera.cpp.
const char* kindName(CapturedFrame::Kind kind)
{
    switch (kind) {
    case CapturedFrame::Kind::Grayscale:
        return "grayscale";
    case CapturedFrame::Kind::Amplitude:
        return "amplitude";
    case CapturedFrame::Kind::Dcs:
        return "dcs";
    case CapturedFrame::Kind::DcsGrayscale:
        return "dcs_grayscale";
    case CapturedFrame::Kind::DistanceAmplitude:
        // DistanceAmplitude leaves the switch and takes the return below, as does any value
        // outside the enum.
        break;
    }
    return "distance_amplitude";
}

// A view of one decoded field: the field is stored column after column, so the [row, column]
// array has a row stride of one value. The array keeps the field alive.
py::array_t<int32_t> fieldArray(const std::shared_ptr<DataPixelfield>& field)
{
    // The cells are passed to NumPy as int32 data, so the two types must have the same size.
    static_assert(sizeof(int) == sizeof(int32_t), "pixel fields hold 32-bit values");
    // A heap copy of the shared pointer belongs to the capsule. Its deleter runs when NumPy drops
    // the array's base, so the field outlives every view of it.
    auto* owner = new std::shared_ptr<DataPixelfield>(field);
    const py::capsule keeper(owner, [](void* p) { delete static_cast<std::shared_ptr<DataPixelfield>*>(p); });
    const py::ssize_t rows = field->height();
    const py::ssize_t columns = field->width();
    // The strides read a column-major field as [row, column]. Element [r, c] sits (r + c * rows) *
    // 4 bytes in, so with 252 rows, [1, 2] is at (1 + 504) * 4 = 2020. Because a base object is
    // passed, the array is a view and is not copied.
    return py::array_t<int32_t>({rows, columns},
                                {py::ssize_t(sizeof(int32_t)), py::ssize_t(sizeof(int32_t)) * rows},
                                reinterpret_cast<const int32_t*>(field->cells()), keeper);
}

[[noreturn]] void noSuchImage(const CapturedFrame& frame, const char* image)
{
    // For example: "a grayscale frame has no distance image". Python reads it as AttributeError.
    throw py::attribute_error(std::string("a ") + kindName(frame.kind) + " frame has no " + image + " image");
}

const std::shared_ptr<DataPixelfield>& fieldOf(const CapturedFrame& frame, const char* image)
{
    using Kind = CapturedFrame::Kind;
    const std::string name(image);
    // Only the pairs listed below give a field. Every other mix of name and kind ends in
    // noSuchImage.
    if (name == "distance" && frame.kind == Kind::DistanceAmplitude)
        return frame.fields[0];
    if (name == "amplitude" && frame.kind == Kind::DistanceAmplitude)
        return frame.fields[1];
    if (name == "amplitude" && frame.kind == Kind::Amplitude)
        return frame.fields[0];
    if (name == "grayscale" && frame.kind == Kind::Grayscale)
        return frame.fields[0];
    // The fifth image of the combined reply, as the DCS + grayscale view reads it.
    if (name == "grayscale" && frame.kind == Kind::DcsGrayscale && frame.fields.size() == 5)
        return frame.fields[4];
    // noSuchImage is [[noreturn]], so no return statement is needed after it.
    noSuchImage(frame, image);
}

py::array_t<int32_t> dcsArray(const CapturedFrame& frame)
{
    // The other three kinds carry no correlation samples.
    if (frame.kind != CapturedFrame::Kind::Dcs && frame.kind != CapturedFrame::Kind::DcsGrayscale)
        noSuchImage(frame, "dcs");
    // One array for all samples: a copy of the decoded images, each in [row, column] order.
    const py::ssize_t count = py::ssize_t(frame.fields.size());
    const py::ssize_t rows = frame.rows;
    const py::ssize_t columns = frame.columns;
    const py::ssize_t item = sizeof(int32_t);
    // A new array where each sample is a block of rows * columns values in the same column-major
    // layout as the fields. That way one memcpy per sample copies it unchanged, and [k, r, c]
    // still indexes row then column.
    py::array_t<int32_t> samples({count, rows, columns}, {rows * columns * item, item, rows * item});
    auto* out = static_cast<int32_t*>(samples.mutable_data());
    // The copy assumes each field holds exactly frame.rows * frame.columns cells.
    for (py::ssize_t k = 0; k < count; ++k)
        std::memcpy(out + k * rows * columns, frame.fields[size_t(k)]->cells(),
                    size_t(rows * columns) * item);
    return samples;
}

py::array_t<float> distanceMm(const CapturedFrame& frame)
{
    if (!frame.hasDistance())
        noSuchImage(frame, "distance");
    const py::ssize_t rows = frame.rows;
    const py::ssize_t item = sizeof(float);
    // The same column-major strides as the fields, so distanceMm can fill the buffer in field
    // order.
    py::array_t<float> mm({rows, py::ssize_t(frame.columns)}, {item, item * rows});
    float* out = static_cast<float*>(mm.mutable_data());
    {
        // The conversion writes only into the array's own buffer, which Python cannot reach yet,
        // so it runs without the GIL.
        py::gil_scoped_release release;
        frame.distanceMm(out);
    }
    return mm;
}

py::array_t<float> points(const CapturedFrame& frame)
{
    if (!frame.hasDistance())
        noSuchImage(frame, "distance");
    // points() returns flat x, y, z triples. A count of size / 3 gives one row per point.
    std::vector<float> xyz = frame.points();
    const py::ssize_t count = py::ssize_t(xyz.size() / 3);
    py::array_t<float> out({count, py::ssize_t(3)});
    // With no points the array is 0 x 3, and the copy is skipped.
    if (count > 0)
        std::memcpy(out.mutable_data(), xyz.data(), xyz.size() * sizeof(float));
    return out;
}

} // namespace

void bindFrame(py::module_& module)
{
    py::class_<CapturedFrame, std::shared_ptr<CapturedFrame>>(module, "Frame", R"(One frame from the camera.

Every image is a NumPy int32 array of the camera's sensor_shape (rows, columns),
indexed [row, column] in sensor coordinates, with the client's pixel-field
values: -1 where the frame delivered nothing (outside the ROI), 65300 low
amplitude, 65400 saturated, 65500 ADC underflow or overflow; distances in LSB,
30000 of them to one unambiguous range. The arrays are views of the decoded
frame: nothing is copied after the decode.

Which images a frame has depends on its kind: distance and amplitude
(distance_amplitude), grayscale (grayscale, and dcs_grayscale's fifth image),
amplitude (amplitude), dcs (dcs, dcs_grayscale). Asking for another one raises
AttributeError.)")
        .def_property_readonly(
            "kind", [](const CapturedFrame& f) { return kindName(f.kind); },
            "The frame command's kind: 'distance_amplitude', 'grayscale', 'amplitude', 'dcs' or "
            "'dcs_grayscale'.")
        .def_property_readonly(
            "distance", [](const CapturedFrame& f) { return fieldArray(fieldOf(f, "distance")); },
            "Distances in LSB (int32, rows x columns).")
        .def_property_readonly(
            "amplitude", [](const CapturedFrame& f) { return fieldArray(fieldOf(f, "amplitude")); },
            "Amplitudes in LSB (int32, rows x columns).")
        .def_property_readonly(
            "grayscale", [](const CapturedFrame& f) { return fieldArray(fieldOf(f, "grayscale")); },
            "Grayscale values (int32, rows x columns).")
        .def_property_readonly("dcs", &dcsArray,
                               "The correlation samples (int32, n x rows x columns) in the order the camera "
                               "sends them: DCS0..DCS3 with pi delay, two without, the two gate images on "
                               "FLIM chips; five images for dcs_grayscale. A copy of the decoded images.")
        .def_property_readonly(
            "roi", [](const CapturedFrame& f) { return py::make_tuple(f.x1, f.x2, f.y1, f.y2); },
            "The region of interest (x1, x2, y1, y2), inclusive sensor columns and rows.")
        .def_property_readonly(
            "frame_number", [](const CapturedFrame& f) { return f.number; },
            "1 for the camera object's first frame, counting every frame it took.")
        .def_property_readonly(
            "timestamp", [](const CapturedFrame& f) { return f.timestamp; },
            "When the reply was complete, in seconds since the epoch (as time.time()).")
        .def("distance_mm", &distanceMm,
             R"(Distances in millimetres (float32, rows x columns).

The client's conversion with the modulation frequency and speed of light of the
moment the frame was taken; NaN wherever the value is not a distance: no data,
a status code, or beyond the unambiguous range.)")
        .def("points", &points, R"(The point cloud: Cartesian x, y, z in mm (float32, N x 3).

One row per pixel of the ROI that has a distance, placed with the point cloud
view's lens model (the lens field of view spread over the ROI width, centred on
the ROI), in the order of the program's PLY export.)")
        .def(
            "to_ply",
            [](const CapturedFrame& f, const std::string& path) {
                // The distance check is done while the GIL is still held, because noSuchImage
                // raises a Python exception.
                if (!f.hasDistance())
                    noSuchImage(f, "distance");
                QString error;
                bool saved = false;
                {
                    py::gil_scoped_release release;
                    saved = f.savePly(QString::fromStdString(path), &error);
                }
                if (!saved) {
                    // Setting the Python error and throwing error_already_set makes the script see
                    // OSError, a type the pybind11 exception helpers used in this file do not
                    // give.
                    PyErr_SetString(PyExc_OSError,
                                    ("could not write " + path + ": " + error.toStdString()).c_str());
                    throw py::error_already_set();
                }
            },
            py::arg("path"),
            R"(Writes the frame's point cloud as the program's binary PLY file (x, y, z in
mm and a colour per point). Raises OSError when the file cannot be written.)")
        .def("__repr__", [](const CapturedFrame& f) {
            return "<kestrane.Frame " + std::string(kindName(f.kind)) + " #" + std::to_string(f.number) +
                   " " + std::to_string(f.rows) + "x" + std::to_string(f.columns) + " roi=(" +
                   std::to_string(f.x1) + ", " + std::to_string(f.x2) + ", " + std::to_string(f.y1) + ", " +
                   std::to_string(f.y2) + ")>";
        });
}
