"""Shared pieces of the module's tests: the built module, the simulator, its control commands.

The module is imported here, at collection: a module that was not built or does not load fails
the whole run instead of being skipped.
"""
import os
import pathlib
import socket
import struct
import subprocess
import time

import numpy as np
import pytest

import kestrane  # noqa: F401  (a failed build or import must fail the run)

ROOT = pathlib.Path(__file__).resolve().parents[2]
SIM = os.environ.get("KESTRANE_SIM", str(ROOT / "build" / "release" / "zmu-sim"))


class Simulator:
    """zmu-sim on 127.0.0.1 with an ephemeral port, stopped when the test ends."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([SIM, "--listen", "127.0.0.1", "--port", "0", *arguments],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.process.stdout.readline()
        if ":" not in line:
            self.process.kill()
            raise RuntimeError(f"zmu-sim did not start: {line!r}")
        self.port = int(line.strip().rsplit(":", 1)[1])

    def exchange(self, command, timeout=5.0):
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as connection:
            connection.sendall(command.encode() + b"\n")
            chunks = []
            while True:
                chunk = connection.recv(1 << 16)
                if not chunk:
                    return b"".join(chunks)
                chunks.append(chunk)

    def state(self):
        """The settings the simulator holds ("sim.state"): integers, and texts where not numbers."""
        pairs = (line.split("=", 1) for line in self.exchange("sim.state").decode().splitlines() if "=" in line)
        return {key: int(value) if value.lstrip("-").isdigit() else value for key, value in pairs}

    def last_frame(self):
        """What the last frame must decode to ("sim.lastFrame"): images x rows x columns, int32."""
        reply = self.exchange("sim.lastFrame")
        images, columns, rows = struct.unpack_from("<iii", reply)
        values = np.frombuffer(reply, dtype="<i4", offset=12, count=images * rows * columns)
        return values.reshape(images, rows, columns).astype(np.int32)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()


@pytest.fixture
def simulator():
    """Starts simulators on demand: simulator("--chip", "zc310")."""
    started = []

    def start(*arguments):
        sim = Simulator(*arguments)
        started.append(sim)
        return sim

    yield start
    for sim in started:
        sim.stop()


def free_port():
    """A loopback port nobody listens on."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def elapsed(function):
    start = time.monotonic()
    function()
    return time.monotonic() - start
