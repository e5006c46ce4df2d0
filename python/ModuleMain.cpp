/*
 * Builds the kestrane Python extension module. It sets the module docstring, checks that NumPy can
 * be found and imports it, then creates the CameraError exception class and adds it to the module.
 * After that it hands the module to bindFrame and bindCamera. raiseCameraError imports the module
 * and reads CameraError at each call, so it needs the module to be importable with that attribute
 * already set.
 */
#include "Bindings.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

// Sets the Python error indicator to CameraError with the message encoded as UTF-8, then throws
// error_already_set. pybind11 turns that back into the pending Python exception when it reaches
// the binding boundary.
[[noreturn]] void raiseCameraError(const QString& message)
{
    const py::object type = py::module_::import("kestrane").attr("CameraError");
    PyErr_SetString(type.ptr(), message.toUtf8().constData());
    throw py::error_already_set();
}

PYBIND11_MODULE(kestrane, module)
{
    module.doc() = R"(The Kestrane TOF Imager's camera link for scripts and notebooks.

Frames are decoded by the client's own decoders and arrive as NumPy arrays of
the sensor's shape, indexed [row, column] in sensor coordinates:

    import kestrane
    camera = kestrane.Camera("127.0.0.1", 50660)
    frame = camera.distance_amplitude()
    print(camera.chip, frame.distance.shape, frame.distance_mm()[126, 164])

Nothing here opens a window or needs a display; every exchange with the camera
runs without the GIL.)";

    // NumPy is needed by every frame; without it the import fails here, saying so.
    if (!py::module_::import("importlib.util").attr("find_spec")("numpy").is_none())
        py::module_::import("numpy");
    else
        throw py::import_error("kestrane needs NumPy in this interpreter (" +
                               py::module_::import("sys").attr("executable").cast<std::string>() +
                               "); Debian's python3-numpy provides it for /usr/bin/python3");

    // reinterpret_steal takes ownership of the new reference that PyErr_NewExceptionWithDoc
    // returns. The class derives from RuntimeError, so a script that catches RuntimeError also
    // catches CameraError.
    const py::object cameraError = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "kestrane.CameraError",
        "The camera could not be reached, did not answer in time, answered nonsense or refused a "
        "setting. The message is the client's own where it has one and names the command.",
        PyExc_RuntimeError, nullptr));
    module.add_object("CameraError", cameraError);

    bindFrame(module);
    bindCamera(module);
}
