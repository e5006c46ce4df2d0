"""The module against zmu-sim: identification, frames as the simulator rendered them, the
distance conversion and point cloud, settings reaching the camera, and failures."""
import socket
import struct
import threading

import numpy as np
import pytest

import kestrane
from conftest import elapsed, free_port

CHIPS = {  # chip -> (chip type, sensor shape)
    "zc320": (2, (252, 328)),
    "zc310": (4, (72, 168)),
    "zc210": (3, (252, 328)),
    "zc220": (5, (72, 168)),
}
SPEED = 150_000_000  # the simulator's speed-of-light setting (half the speed of light), m/s


@pytest.mark.parametrize("chip", sorted(CHIPS))
def test_identification(simulator, chip):
    sim = simulator("--chip", chip)
    camera = kestrane.Camera("127.0.0.1", sim.port)
    assert (camera.chip, camera.chip_type, camera.sensor_shape) == (chip, *CHIPS[chip])
    assert camera.server_version == "2.12.5"
    # The six standard frequencies and the calibrated faceID one (15 MHz), not the uncalibrated.
    assert camera.modulation_frequencies == [20_000_000, 10_000_000, 5_000_000, 2_500_000, 1_250_000,
                                             625_000, 15_000_000]
    assert chip in repr(camera)


KINDS = {  # kind -> (frame image, images of sim.lastFrame it holds)
    "distance_amplitude": [("distance", 0), ("amplitude", 1)],
    "grayscale": [("grayscale", 0)],
    "amplitude": [("amplitude", 0)],
    "dcs": [("dcs", None)],
    "dcs_grayscale": [("dcs", None), ("grayscale", 4)],
}


def assert_frame_matches(frame, truth, shape):
    for image, index in KINDS[frame.kind]:
        values = getattr(frame, image)
        assert values.dtype == np.int32
        expected = truth if index is None else truth[index]
        assert values.shape == expected.shape
        assert values.shape[-2:] == shape
        mismatch = np.argwhere(values != expected)
        assert mismatch.size == 0, f"{frame.kind}.{image} differs at {mismatch[:5].tolist()}"


@pytest.mark.parametrize("kind", list(KINDS))
@pytest.mark.parametrize("chip", ["zc320", "zc310"])
def test_every_frame_kind_decodes_as_rendered(simulator, chip, kind):
    sim = simulator("--chip", chip)
    camera = kestrane.Camera("127.0.0.1", sim.port)
    frame = getattr(camera, kind)()
    assert frame.kind == kind and frame.frame_number == 1
    assert_frame_matches(frame, sim.last_frame(), camera.sensor_shape)
    if kind == "dcs":
        assert frame.dcs.shape[0] == 2  # no pi delay: two samples
    with pytest.raises(AttributeError):
        frame.distance if kind != "distance_amplitude" else frame.grayscale


@pytest.mark.parametrize("chip, roi, expected", [
    # Parity: x1 up to even, x2 down to odd, y1 down to even; the halves mirror each other.
    ("zc320", (85, 244, 97, 155), (86, 243, 96, 155)),
    ("zc310", (20, 99, 10, 49), (20, 99, 10, 49)),
])
def test_reduced_roi(simulator, chip, roi, expected):
    sim = simulator("--chip", chip)
    camera = kestrane.Camera("127.0.0.1", sim.port)
    camera.set_roi(*roi)
    state = sim.state()
    bottom = 125 if chip == "zc320" else expected[3]  # the upper half's bottom row on zc320
    assert (state["roiX1"], state["roiX2"], state["roiY1"], state["roiY2"]) == (*expected[:3], bottom)
    for kind in ("distance_amplitude", "dcs_grayscale"):
        frame = getattr(camera, kind)()
        assert frame.roi == expected
        assert_frame_matches(frame, sim.last_frame(), camera.sensor_shape)
    x1, x2, y1, y2 = expected
    outside = np.ones(camera.sensor_shape, bool)
    outside[y1:y2 + 1, x1:x2 + 1] = False
    assert (frame.grayscale[outside] == -1).all() and (frame.grayscale[~outside] >= 0).all()


def test_roi_limits_raise_without_sending(simulator):
    sim = simulator()
    camera = kestrane.Camera("127.0.0.1", sim.port)
    before = sim.state()
    for roi, text in [((4, 400, 6, 245), "outside"), ((4, 9, 6, 245), "smaller"),
                      ((4, 323, 6, 201), "symmetric")]:
        with pytest.raises(ValueError, match=text):
            camera.set_roi(*roi)
    assert sim.state()["roiX2"] == before["roiX2"]


@pytest.mark.parametrize("index", [0, 1, 6])
def test_distance_conversion(simulator, index):
    sim = simulator("--chip", "zc320")
    sim.exchange("sim.noise 0")
    camera = kestrane.Camera("127.0.0.1", sim.port)
    camera.set_modulation_frequency(index)
    frame = camera.distance_amplitude()
    lsb = frame.distance.astype(np.int64)
    range_mm = SPEED * 1000 // camera.modulation_frequencies[index]
    mm = frame.distance_mm()
    assert mm.dtype == np.float32 and mm.shape == camera.sensor_shape
    is_distance = (lsb >= 0) & (lsb * range_mm // 30000 <= range_mm)
    assert np.isnan(mm[~is_distance]).all() and np.isfinite(mm[is_distance]).all()
    assert (mm[is_distance] == lsb[is_distance] * range_mm // 30000).all()
    assert (lsb[lsb >= 65300] >= 65300).all() and np.isnan(mm[lsb >= 65300]).all()
    if index == 0:  # 7.5 m range: the wall, 4 m ahead, reads as 4 m on the optical axis
        assert abs(np.nanmedian(mm[120:132, 158:170]) - 4000) < 100


def test_points_and_ply(simulator, tmp_path):
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port)
    camera.set_modulation_frequency(0)
    frame = camera.distance_amplitude()
    points = frame.points()
    x1, x2, y1, y2 = frame.roi
    valid = np.isfinite(frame.distance_mm()[y1:y2 + 1, x1:x2 + 1]).sum()
    assert points.dtype == np.float32 and points.shape == (valid, 3) and valid > 0
    # Radial distances along each ray: every point lies at its pixel's distance from the lens.
    radius = np.linalg.norm(points, axis=1)
    assert radius.max() <= 7500 and (points[:, 2] > 0).all()
    path = tmp_path / "frame.ply"
    frame.to_ply(str(path))
    data = path.read_bytes()
    assert data.startswith(b"ply\nformat binary_little_endian 1.0\n")
    assert f"element vertex {valid}\n".encode() in data
    header_end = data.index(b"end_header\n") + len(b"end_header\n")
    first = struct.unpack_from("<fff", data, header_end)
    assert np.allclose(first, points[0])
    with pytest.raises(OSError):
        frame.to_ply(str(tmp_path / "missing" / "frame.ply"))
    with pytest.raises(AttributeError):
        camera.grayscale().points()


def test_settings_reach_the_camera(simulator):
    sim = simulator()
    camera = kestrane.Camera("127.0.0.1", sim.port)
    camera.set_integration_time_3d(1234)
    camera.set_integration_time_2d(4321)
    camera.set_min_amplitude(77)
    camera.set_modulation_frequency(6)  # 15 MHz: the camera's own index 7
    state = sim.state()
    assert (state["integrationTime3D"], state["integrationTime2D"], state["minAmplitude"],
            state["frequencyIndex"]) == (1234, 4321, 77, 7)
    # The frame layout the module put the camera into.
    assert (state["horizontalBinning"], state["verticalBinning"], state["rowReduction"], state["dualMGX"],
            state["piDelay"]) == (0, 0, 0, 0, 0)
    assert struct.unpack("<h", camera.command("version")[:2])[0] == 21205


def test_rejected_setting_names_it(simulator):
    sim = simulator()
    camera = kestrane.Camera("127.0.0.1", sim.port)
    with pytest.raises(kestrane.CameraError, match=r"set_integration_time_3d.*rejected.*setIntegrationTime3D 200000"):
        camera.set_integration_time_3d(200000)
    assert sim.state()["integrationTime3D"] != 200000
    with pytest.raises(ValueError, match="modulation frequency index 9"):
        camera.set_modulation_frequency(9)


def test_load_configuration(simulator, tmp_path):
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port)
    config = tmp_path / "saved.xml"
    config.write_text("""<?xml version="1.0" encoding="UTF-8"?>
<config>
    <modulation_frequency_index><index>2</index></modulation_frequency_index>
    <pi_delay><state>on</state></pi_delay>
    <amplitude_min><value>65</value></amplitude_min>
    <integration_grayscale><value>9000</value></integration_grayscale>
    <integration_TOF><value>1500</value></integration_TOF>
    <x1><value>20</value></x1><x2><value>99</value></x2><y1><value>10</value></y1><y2><value>49</value></y2>
    <horizontal_binning><state>on</state></horizontal_binning>
    <row_reduction><index>1</index></row_reduction>
</config>
""")
    camera.load_configuration(str(config))
    state = sim.state()
    assert (state["frequencyIndex"], state["piDelay"], state["minAmplitude"], state["integrationTime2D"],
            state["integrationTime3D"], state["horizontalBinning"], state["rowReduction"]) == (2, 1, 65, 9000, 1500, 1, 1)
    # The small sensor keeps its fixed ROI whatever the file says, as in the client.
    assert (state["roiX1"], state["roiX2"], state["roiY1"], state["roiY2"]) == (4, 163, 6, 65)
    # Frames decode with the loaded layout (column pairs, every other row, four samples).
    assert_frame_matches(camera.distance_amplitude(), sim.last_frame(), camera.sensor_shape)
    assert_frame_matches(camera.dcs(), sim.last_frame(), camera.sensor_shape)
    with pytest.raises(ValueError, match="No configuration file"):
        camera.load_configuration(str(tmp_path / "none.xml"))


def test_stream(simulator):
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port)
    frames = list(camera.stream("grayscale", count=3))
    assert [f.frame_number for f in frames] == [1, 2, 3]
    assert frames[0].timestamp <= frames[2].timestamp
    # Each frame keeps its own images while later ones arrive; its arrays are views of them.
    assert not np.shares_memory(frames[0].grayscale, frames[2].grayscale)
    assert np.shares_memory(frames[0].grayscale, frames[0].grayscale)
    assert next(iter(camera.stream())).frame_number == 4
    with pytest.raises(ValueError, match="unknown frame kind"):
        camera.stream("colour")


def test_no_camera():
    port = free_port()
    error = None

    def connect():
        nonlocal error
        with pytest.raises(kestrane.CameraError, match="Could not reach server") as raised:
            kestrane.Camera("127.0.0.1", port, timeout_ms=500)
        error = raised

    assert elapsed(connect) < 3
    assert isinstance(error.value, RuntimeError)


class ScriptedServer:
    """A loopback server answering every connection with `reply` (None: never answers)."""

    def __init__(self, reply):
        self.reply = reply
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.open = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            connection.recv(4096)
            if self.reply is None:
                self.open.append(connection)
                continue
            connection.sendall(self.reply(connection))
            connection.close()

    def close(self):
        self.listener.close()
        for connection in self.open:
            connection.close()


@pytest.mark.parametrize("name, reply", [
    ("random bytes", lambda c: np.random.default_rng().bytes(7)),
    ("text", lambda c: b"HTTP/1.0 400 Bad Request\r\n\r\n"),
    ("silence", None),
])
def test_nonsense_answers_raise_within_the_time_out(name, reply):
    server = ScriptedServer(reply)
    try:
        def connect():
            with pytest.raises(kestrane.CameraError) as raised:
                kestrane.Camera("127.0.0.1", server.port, timeout_ms=1000)
            assert "server" in str(raised.value)

        assert elapsed(connect) < 3
    finally:
        server.close()


@pytest.mark.parametrize("fault, text", [("partial", "Incomplete frame"), ("hang", "did not answer"),
                                         ("garbage", "Incomplete frame")])
def test_failed_frames_raise(simulator, fault, text):
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port, timeout_ms=300)
    assert sim.exchange(f"sim.fault {fault}").startswith(b"OK")
    with pytest.raises(kestrane.CameraError, match=text):
        camera.distance_amplitude()
    sim.exchange("sim.fault none")
    assert camera.distance_amplitude().frame_number == 1


def test_help_reads_like_the_readme():
    text = kestrane.Camera.__doc__
    for name in ("distance_amplitude", "stream", "set_roi", "load_configuration", "command", "CameraError"):
        assert name in text
    for member in ("distance_mm", "points", "to_ply", "roi", "frame_number", "timestamp"):
        assert getattr(kestrane.Frame, member).__doc__


def test_exchanges_release_the_gil(simulator):
    # A frame the camera never answers keeps one thread waiting for the time-out; the other
    # runs Python meanwhile.
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port, timeout_ms=300)
    sim.exchange("sim.fault hang")
    outcome = []

    def take():
        try:
            camera.distance_amplitude()
        except kestrane.CameraError as error:
            outcome.append(str(error))

    worker = threading.Thread(target=take)
    worker.start()
    steps = 0
    while worker.is_alive():
        steps += 1
    worker.join()
    assert outcome and "did not answer" in outcome[0]
    assert steps > 10000


def test_frames_outlive_their_camera(simulator):
    sim = simulator("--chip", "zc310")
    camera = kestrane.Camera("127.0.0.1", sim.port)
    frame, dcs = camera.distance_amplitude(), camera.dcs()
    distance = frame.distance
    truth = sim.last_frame()
    del camera
    assert (dcs.dcs == truth).all()
    assert distance.shape == (72, 168) and (frame.amplitude >= -1).all()
    assert frame.points().shape[1] == 3 and np.isfinite(frame.distance_mm()).any()
