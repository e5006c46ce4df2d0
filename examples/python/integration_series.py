#!/usr/bin/env python3
"""Steps the TOF integration time through a series, measures the amplitude and the temporal
noise of a region at each step, and plots both against the integration time.

    PYTHONPATH=build/release/python python3 examples/python/integration_series.py --port PORT \\
        --times 100 200 400 800 1600 -n 10 series.png

The camera's integration time is set back to the first value of the series at the end.
"""
import argparse

import matplotlib

matplotlib.use("Agg")  # a file, no window
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import kestrane  # noqa: E402


def measure(camera, region, count):
    """Mean amplitude (LSB) and mean temporal distance noise (mm) of the region."""
    x1, x2, y1, y2 = region
    frames = list(camera.stream("distance_amplitude", count=count))
    amplitude = np.stack([f.amplitude[y1:y2 + 1, x1:x2 + 1] for f in frames]).astype(float)
    distance = np.stack([f.distance_mm()[y1:y2 + 1, x1:x2 + 1] for f in frames])
    kept = np.isfinite(distance).all(axis=0)
    noise = distance[:, kept].std(axis=0, ddof=1).mean() if kept.any() else float("nan")
    measured = amplitude < 65300  # status codes are no amplitude
    return float(amplitude[measured].mean()), float(noise)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the plot (.png)")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=50660)
    parser.add_argument("--times", type=int, nargs="+", default=[100, 200, 400, 800, 1600],
                        help="integration times in microseconds")
    parser.add_argument("-n", "--count", type=int, default=10, help="frames per step (at least 2)")
    args = parser.parse_args()

    camera = kestrane.Camera(args.host, args.port)
    rows, columns = camera.sensor_shape
    region = (columns // 2 - 10, columns // 2 + 9, rows // 2 - 10, rows // 2 + 9)
    results = []
    for time_us in args.times:
        camera.set_integration_time_3d(time_us)
        amplitude, noise = measure(camera, region, args.count)
        results.append((time_us, amplitude, noise))
        print(f"{time_us:6d} us: amplitude {amplitude:8.1f} LSB, noise {noise:7.2f} mm")
    camera.set_integration_time_3d(args.times[0])

    times, amplitudes, noises = zip(*results)
    figure, left = plt.subplots(figsize=(7, 4))
    left.plot(times, amplitudes, "o-", color="tab:blue")
    left.set_xlabel("integration time (µs)")
    left.set_ylabel("amplitude (LSB)", color="tab:blue")
    right = left.twinx()
    right.plot(times, noises, "s--", color="tab:red")
    right.set_ylabel("temporal noise (mm)", color="tab:red")
    left.set_title(f"{camera.chip}, region {region}")
    figure.tight_layout()
    figure.savefig(args.output, dpi=100)
    print(f"plot written to {args.output}")


if __name__ == "__main__":
    main()
