"""The examples of examples/python, run as a user runs them, against zmu-sim; their figures are
checked against what the simulator puts into the frames."""
import os
import re
import subprocess
import sys

import numpy as np

from conftest import ROOT

EXAMPLES = ROOT / "examples" / "python"


def run(example, *arguments):
    result = subprocess.run([sys.executable, str(EXAMPLES / example), *map(str, arguments)],
                            capture_output=True, text=True, timeout=120, env=dict(os.environ))
    assert result.returncode == 0, result.stderr
    return result.stdout


def test_capture_frames(simulator, tmp_path):
    sim = simulator("--chip", "zc310")
    output = tmp_path / "frames.npz"
    run("capture_frames.py", "--port", sim.port, "-n", 4, output)
    data = np.load(output)
    assert data["distance"].shape == data["amplitude"].shape == (4, 72, 168)
    assert data["distance"].dtype == np.int32 and data["distance_mm"].dtype == np.float32
    assert list(data["frame_number"]) == [1, 2, 3, 4]
    # The last frame in the file is the one the simulator rendered last.
    np.testing.assert_array_equal(data["distance"][-1], sim.last_frame()[0])


def noise_of(output):
    return float(re.search(r"temporal noise ([0-9.]+) mm", output).group(1))


def test_temporal_noise(simulator):
    # A patch of the wall left of the swinging sphere: still, so without the simulator's noise
    # every frame reads the same.
    sim = simulator("--chip", "zc310")
    region = ("--region", 20, 39, 10, 29)
    sim.exchange("sim.noise 0")
    quiet = run("temporal_noise.py", "--port", sim.port, "-n", 5, *region)
    assert noise_of(quiet) == 0.0 and "fill rate 100.0 %" in quiet
    sim.exchange("sim.noise 1")
    noisy = run("temporal_noise.py", "--port", sim.port, "-n", 5, *region)
    assert noise_of(noisy) > 0.0
    # The default region, around the centre, runs too.
    assert "temporal noise" in run("temporal_noise.py", "--port", sim.port, "-n", 3)


def test_integration_series(simulator, tmp_path):
    sim = simulator("--chip", "zc310")
    plot = tmp_path / "series.png"
    output = run("integration_series.py", "--port", sim.port, "--times", 100, 200, 400, "-n", 3, plot)
    amplitudes = [float(a) for a in re.findall(r"amplitude +([0-9.]+) LSB", output)]
    # The simulator's amplitude grows in proportion to the integration time.
    assert len(amplitudes) == 3 and amplitudes[0] > 0
    assert np.allclose(np.array(amplitudes) / amplitudes[0], [1, 2, 4], rtol=0.1)
    assert plot.read_bytes().startswith(b"\x89PNG")
    assert sim.state()["integrationTime3D"] == 100
