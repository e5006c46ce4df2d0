// Python's headers before Qt's: Qt defines `slots`, a member name in Python's type objects.
#include "Bindings.h"

#include <pybind11/stl.h>

#include "CameraSession.h"

#include <memory>
#include <optional>

namespace py = pybind11;

namespace {

using Kind = CapturedFrame::Kind;
using Outcome = CameraSession::Outcome;

Kind kindFromName(const std::string& name)
{
    if (name == "distance_amplitude")
        return Kind::DistanceAmplitude;
    if (name == "grayscale")
        return Kind::Grayscale;
    if (name == "amplitude")
        return Kind::Amplitude;
    if (name == "dcs")
        return Kind::Dcs;
    if (name == "dcs_grayscale")
        return Kind::DcsGrayscale;
    // Any other name becomes a Python ValueError that lists the accepted names, raised before
    // anything is sent.
    throw py::value_error("unknown frame kind '" + name +
                          "': one of 'distance_amplitude', 'grayscale', 'amplitude', 'dcs', 'dcs_grayscale'");
}

// Turns an outcome into the script's view: nothing, ValueError for a request that was never
// sent, CameraError naming the call for one the camera did not take.
void check(Outcome outcome, const char* call, const QString& error)
{
    // Done gives the script nothing back.
    if (outcome == Outcome::Done)
        return;
    // Puts the Python method name before the session's reason, for example "set_roi: " followed by
    // the error text.
    const QString message = QLatin1String(call) + QStringLiteral(": ") + error;
    if (outcome == Outcome::Invalid)
        throw py::value_error(message.toStdString());
    // Every other outcome goes to raiseCameraError, so the script gets CameraError rather than
    // ValueError.
    raiseCameraError(message);
}

// The Python object of a camera: the session behind a pointer, so that a frame stream can
// share it.
struct Camera
{
    // Each Camera creates its own session and holds it through a shared pointer. open() is called
    // on it only in the Python constructor.
    std::shared_ptr<CameraSession> session = std::make_shared<CameraSession>();

    std::shared_ptr<CapturedFrame> capture(Kind kind)
    {
        // The frame is made as a shared pointer because the Python Frame class holds CapturedFrame
        // that way. The same pointer is then handed to Python without another copy of the frame.
        auto frame = std::make_shared<CapturedFrame>();
        QString error;
        Outcome outcome;
        {
            // The GIL is released only around the exchange, which touches no Python object, so
            // other Python threads run while this one waits on the camera.
            py::gil_scoped_release release;
            outcome = session->capture(kind, *frame, &error);
        }
        // The check runs after the scope has taken the GIL back. It must, because check raises
        // Python exceptions.
        check(outcome, "frame", error);
        return frame;
    }

    // Does the same GIL handling and outcome check for every setting. `call` gets the session and
    // the error pointer and returns the session's Outcome.
    template <class Call>
    void set(const char* name, Call call)
    {
        QString error;
        Outcome outcome;
        {
            py::gil_scoped_release release;
            outcome = call(*session, &error);
        }
        check(outcome, name, error);
    }
};

// The iterator of Camera.stream(): one frame per step, `remaining` of them or without end.
struct FrameStream
{
    // This reference keeps the Python Camera alive, and with it the object `owner` points into,
    // for as long as the iterator exists.
    py::object camera; // keeps the camera alive while the loop runs
    Camera* owner = nullptr;
    Kind kind = Kind::DistanceAmplitude;
    // An empty optional means the stream has no end. A value counts the frames still to come.
    std::optional<long long> remaining;
};

} // namespace

void bindCamera(py::module_& module)
{
    py::class_<FrameStream>(module, "FrameStream",
                            "Iterator over frames of one kind; see Camera.stream(). Each step is one frame "
                            "exchange; a failed exchange raises CameraError and ends the loop.")
        .def("__iter__", [](FrameStream& s) -> FrameStream& { return s; })
        .def("__next__", [](FrameStream& s) {
            // A count of 0, or a negative one, stops before any frame is taken.
            if (s.remaining && *s.remaining <= 0)
                throw py::stop_iteration();
            // The count drops before the capture, so a capture that raises still uses up one of
            // the frames. With count=3, a failure on the second step leaves one.
            if (s.remaining)
                --*s.remaining;
            // CameraError or ValueError from capture leaves __next__ as is, which ends a for loop
            // with that exception.
            return s.owner->capture(s.kind);
        });

    py::class_<Camera>(module, "Camera", R"(A connection to one ZMU camera (or zmu-sim).

    camera = kestrane.Camera(host="127.0.0.1", port=50660, timeout_ms=1000)

Connecting runs the client's start-up identification: server version, chip type,
modulation frequencies. A camera that cannot be reached or answers nonsense
raises CameraError with the client's message. The camera is then put into the
frame layout the decoders assume: the chip's default ROI, no binning, every row,
single MGX, no pi delay, the second modulation frequency.

Frames:      distance_amplitude(), grayscale(), amplitude(), dcs(),
             dcs_grayscale() -> Frame;  stream(kind, count=None) -> iterator
Settings:    set_integration_time_3d(us), set_integration_time_2d(us),
             set_modulation_frequency(index), set_roi(x1, x2, y1, y2),
             set_min_amplitude(lsb), load_configuration(path)
Anything:    command(text) -> bytes

A setting the camera does not take raises CameraError naming the setting and
the command; an argument outside the sensor's limits raises ValueError and
nothing is sent. Every exchange runs without the GIL; calls from several threads
take turns on the one connection.

timeout_ms bounds each settings and command exchange; a frame waits at least the
client's own picture time-out (the integration time plus a margin). The
identification uses the client's short time-outs with retries, so a camera that
does not answer fails within about a second.)")
        .def(py::init([](const std::string& host, int port, int timeoutMs) {
                 // Bad arguments raise ValueError before the session tries to connect.
                 if (port < 1 || port > 65535)
                     throw py::value_error("port " + std::to_string(port) + " is not a TCP port");
                 if (timeoutMs < 1)
                     throw py::value_error("timeout_ms must be positive");
                 // The factory returns a unique pointer, and pybind11 takes ownership for the
                 // Python object. On failure the Camera, and its session, are freed when the
                 // exception leaves this scope.
                 auto camera = std::make_unique<Camera>();
                 QString error;
                 bool opened = false;
                 {
                     // Connecting, with its identification retries, runs without the GIL.
                     py::gil_scoped_release release;
                     opened = camera->session->open(QString::fromStdString(host), port, timeoutMs, &error);
                 }
                 // A failed open becomes CameraError with the session's message, and no Camera
                 // object reaches the script.
                 if (!opened)
                     raiseCameraError(error);
                 return camera;
             }),
             py::arg("host") = "127.0.0.1", py::arg("port") = 50660, py::arg("timeout_ms") = 1000)
        .def_property_readonly(
            "chip", [](const Camera& c) { return c.session->chipName().toStdString(); },
            "The sensor model: 'zc320', 'zc310', 'zc210' or 'zc220'.")
        .def_property_readonly(
            "chip_type", [](const Camera& c) { return c.session->chipType(); },
            "The chip type code the camera reported (2 zc320, 4 zc310, 3 zc210, 5 zc220).")
        .def_property_readonly(
            "sensor_shape",
            [](const Camera& c) { return py::make_tuple(c.session->rows(), c.session->columns()); },
            "(rows, columns) of the sensor: (252, 328) or (72, 168); the shape of every image.")
        .def_property_readonly(
            "server_version", [](const Camera& c) { return c.session->serverVersion().toStdString(); },
            "The camera server's version, 'major.minor.patch'.")
        .def_property_readonly(
            "modulation_frequencies",
            [](const Camera& c) {
                // Copying into a std::vector lets the pybind11 STL casters turn the list into a
                // Python list of ints.
                const QVector<int> hz = c.session->modulationFrequenciesHz();
                return std::vector<int>(hz.begin(), hz.end());
            },
            "The modulation frequencies the client offers for this camera, in Hz; "
            "set_modulation_frequency() takes a position in this list.")
        .def_property_readonly(
            "timeout_ms", [](const Camera& c) { return c.session->timeoutMs(); },
            "The exchange time-out in ms.")
        .def(
            "distance_amplitude", [](Camera& c) { return c.capture(Kind::DistanceAmplitude); },
            "One distance and amplitude frame (\"getDistanceAndAmplitudeSorted\"): Frame.distance, "
            "Frame.amplitude.")
        .def(
            "grayscale", [](Camera& c) { return c.capture(Kind::Grayscale); },
            "One grayscale frame (\"getBWSorted\"): Frame.grayscale.")
        .def(
            "amplitude", [](Camera& c) { return c.capture(Kind::Amplitude); },
            "One amplitude frame (\"getAmplitudeSorted\"): Frame.amplitude.")
        .def(
            "dcs", [](Camera& c) { return c.capture(Kind::Dcs); },
            "One frame of correlation samples (\"getDCSSorted\"): Frame.dcs, n x rows x columns.")
        .def(
            "dcs_grayscale", [](Camera& c) { return c.capture(Kind::DcsGrayscale); },
            "One frame of samples and grayscale (\"getDCSTOFAndGrayscaleSorted\"): Frame.dcs (five "
            "images) and Frame.grayscale (the fifth).")
        .def(
            "stream",
            [](py::object self, const std::string& kind, std::optional<long long> count) {
                FrameStream stream;
                // `owner` points at the C++ Camera inside `self`. It stays valid because `self` is
                // stored in the stream on the next line.
                stream.owner = &self.cast<Camera&>();
                stream.camera = self;
                // The kind name is checked here, so a wrong name raises ValueError when stream()
                // is called, not on the first step.
                stream.kind = kindFromName(kind);
                // count=None arrives as an empty optional and gives an endless stream.
                stream.remaining = count;
                return stream;
            },
            py::arg("kind") = "distance_amplitude", py::arg("count") = py::none(),
            R"(An iterator over `count` frames of one kind (without end when count is None):

    for frame in camera.stream("distance_amplitude", count=100):
        ...

kind is one of 'distance_amplitude', 'grayscale', 'amplitude', 'dcs',
'dcs_grayscale'. Frames are taken one at a time, when the loop asks for them.)")
        .def(
            "set_integration_time_3d",
            [](Camera& c, int us) {
                // The lambda captures the value by copy. A value outside the sensor's limits comes
                // back as Invalid from the session, and check turns that into ValueError.
                c.set("set_integration_time_3d",
                      [us](CameraSession& s, QString* e) { return s.setIntegrationTime3D(us, e); });
            },
            py::arg("us"), "Sets the TOF integration time in microseconds (\"setIntegrationTime3D\").")
        .def(
            "set_integration_time_2d",
            [](Camera& c, int us) {
                c.set("set_integration_time_2d",
                      [us](CameraSession& s, QString* e) { return s.setIntegrationTime2D(us, e); });
            },
            py::arg("us"), "Sets the grayscale integration time in microseconds (\"setIntegrationTime2D\").")
        .def(
            "set_modulation_frequency",
            [](Camera& c, int index) {
                c.set("set_modulation_frequency",
                      [index](CameraSession& s, QString* e) { return s.setModulationFrequency(index, e); });
            },
            py::arg("index"),
            "Selects modulation_frequencies[index] (\"setModulationFrequency\"); distance_mm() of later "
            "frames follows the new unambiguous range.")
        .def(
            "set_roi",
            [](Camera& c, int x1, int x2, int y1, int y2) {
                // The four coordinates are captured by copy. The even and odd adjustment and the
                // symmetry rule in the docstring apply inside the session, not here.
                c.set("set_roi", [=](CameraSession& s, QString* e) { return s.setRoi(x1, x2, y1, y2, e); });
            },
            py::arg("x1"), py::arg("x2"), py::arg("y1"), py::arg("y2"),
            R"(Sets the region of interest, inclusive sensor columns x1..x2 and rows y1..y2.

The ROI panel's rules apply: left columns and top rows are made even (an odd x1
becomes x1 + 1, an odd y1 becomes y1 - 1), right columns and bottom rows odd (an
even x2 or y2 becomes one less). The region must lie on the sensor and be at
least the minimum size (12 x 8, or 12 x 4 on the small sensors); on the sensors
read as two mirrored halves (zc320, zc210) it must be symmetric about the centre
line, y2 = rows - 1 - y1. Otherwise ValueError, and nothing is sent. Frames keep
the sensor's shape; pixels outside the ROI read -1.)")
        .def(
            "set_min_amplitude",
            [](Camera& c, int lsb) {
                c.set("set_min_amplitude",
                      [lsb](CameraSession& s, QString* e) { return s.setMinAmplitude(lsb, e); });
            },
            py::arg("lsb"),
            "Sets the minimum amplitude in LSB (\"setMinAmplitude\"): weaker pixels read 65300 in the "
            "distance image.")
        .def(
            "load_configuration",
            [](Camera& c, const std::string& path) {
                // Capturing the path by reference holds because `set` calls the lambda before it
                // returns.
                c.set("load_configuration", [&path](CameraSession& s, QString* e) {
                    return s.loadConfiguration(QString::fromStdString(path), e);
                });
            },
            py::arg("path"),
            R"(Sends the settings of a configuration file the client saved (XML), read with
the client's rules for this chip, in the order the client saves them: modulation,
distance calculation, amplitude and offset, integration times, the camera's
Kalman filter (or the FLIM timing), data validation, ROI, binning and row
reduction, LFSR. The client's own image filters stay with the client. A missing
or unreadable file raises ValueError; a value the camera does not take,
CameraError.)")
        .def(
            "command",
            [](Camera& c, const std::string& text) {
                QByteArray reply;
                // The session fills `reply` through the captured reference. If check raises, the
                // partial reply is dropped and no bytes are returned.
                c.set("command", [&](CameraSession& s, QString* e) {
                    return s.command(QString::fromStdString(text), &reply, e);
                });
                // The bytes object is built after `set` returns, so the GIL is held again at this
                // point.
                return py::bytes(reply.constData(), size_t(reply.size()));
            },
            py::arg("text"),
            R"(Sends any command line (the line feed is added) and returns the whole reply
as bytes, little-endian as the camera sends it. For example
int.from_bytes(camera.command("getIcVersion")[:2], "little", signed=True).)")
        .def("__repr__", [](const Camera& c) {
            // Shows the chip name and server version read at identification.
            return "<kestrane.Camera " + c.session->chipName().toStdString() + " server " +
                   c.session->serverVersion().toStdString() + ">";
        });
}
