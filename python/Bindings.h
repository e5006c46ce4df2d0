#pragma once

#include <pybind11/pybind11.h>

#include <QString>

// The module's parts, one file each, with their docstrings beside the definitions.
void bindFrame(pybind11::module_& module);
void bindCamera(pybind11::module_& module);

// Raises kestrane.CameraError with the message (the client's own text where it has one).
[[noreturn]] void raiseCameraError(const QString& message);
