#!/usr/bin/env python3
"""Measures the temporal noise of the distance in a region: the standard deviation of each
pixel over N frames, averaged over the region's pixels.

    PYTHONPATH=build/release/python python3 examples/python/temporal_noise.py --port PORT \\
        --region 154 173 116 135 -n 50

Pixels that lose their distance in any frame (low amplitude, saturation) are left out and
counted; the fill rate is the share of pixels that kept it throughout.
"""
import argparse

import numpy as np

import kestrane


def measure(camera, region, count):
    """Mean distance (mm), mean temporal noise (mm, sample standard deviation) and fill rate."""
    x1, x2, y1, y2 = region
    stack = np.stack([f.distance_mm()[y1:y2 + 1, x1:x2 + 1]
                      for f in camera.stream("distance_amplitude", count=count)])
    kept = np.isfinite(stack).all(axis=0)
    if not kept.any():
        return float("nan"), float("nan"), 0.0
    pixels = stack[:, kept]
    return float(pixels.mean()), float(pixels.std(axis=0, ddof=1).mean()), float(kept.mean())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=50660)
    parser.add_argument("-n", "--count", type=int, default=30, help="frames (at least 2)")
    parser.add_argument("--region", type=int, nargs=4, metavar=("X1", "X2", "Y1", "Y2"),
                        help="inclusive sensor columns and rows (default: 20 x 20 around the centre)")
    args = parser.parse_args()
    if args.count < 2:
        parser.error("the noise needs at least two frames")

    camera = kestrane.Camera(args.host, args.port)
    rows, columns = camera.sensor_shape
    region = args.region or (columns // 2 - 10, columns // 2 + 9, rows // 2 - 10, rows // 2 + 9)
    distance, noise, fill = measure(camera, region, args.count)
    print(f"region {region}: distance {distance:.1f} mm, temporal noise {noise:.2f} mm, "
          f"fill rate {fill * 100:.1f} % over {args.count} frames")


if __name__ == "__main__":
    main()
