#!/usr/bin/env python3
"""Captures N distance-and-amplitude frames into one NumPy file.

    PYTHONPATH=build/release/python python3 examples/python/capture_frames.py --port PORT -n 50 frames.npz

The file holds distance (LSB) and amplitude as int32 arrays of N x rows x columns, distance_mm
as float32 (NaN where a pixel has no distance), and each frame's number and timestamp.
"""
import argparse

import numpy as np

import kestrane


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .npz file to write")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=50660)
    parser.add_argument("-n", "--count", type=int, default=10, help="frames to capture")
    args = parser.parse_args()

    camera = kestrane.Camera(args.host, args.port)
    frames = list(camera.stream("distance_amplitude", count=args.count))
    np.savez(args.output,
             distance=np.stack([f.distance for f in frames]),
             amplitude=np.stack([f.amplitude for f in frames]),
             distance_mm=np.stack([f.distance_mm() for f in frames]),
             frame_number=np.array([f.frame_number for f in frames]),
             timestamp=np.array([f.timestamp for f in frames]),
             roi=np.array(frames[0].roi))
    print(f"{len(frames)} frames of {camera.chip} ({camera.sensor_shape[0]} x {camera.sensor_shape[1]}) "
          f"written to {args.output}")


if __name__ == "__main__":
    main()
