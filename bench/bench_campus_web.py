#!/usr/bin/env python3
"""The campus service's web pages under a campus-sized load, measured from
outside: the real dovra-campus, one unpaced busim per room, headless Chromium
for the dashboard and plain-socket WebSocket clients for the crowd.

  1. First load of the dashboard: from navigation until every room's tile is
     drawn, and the bytes it took (Performance API: the page, its assets and
     the /api fetches; Chrome's network log adds the WebSocket's first
     messages). Each load starts with an empty browser cache; the median of
     --loads loads is reported.
  2. A busim stopped under an open dashboard: the time until its tile turns
     offline. The service calls a room offline after two failed checks in a
     row, so the time is also given beside the room's own check times (read
     from the history database): what remains beyond the schedule is the
     failing check itself, the push and the drawing. Runs after a reload
     (SIGHUP) with [Campus] CheckSeconds=--offline-check-seconds (5) and only
     the first --offline-rooms rooms (50): an answered check takes about 1 s,
     so the 16 lines cannot check 200 rooms every 5 s.
  3. --clients dashboards at once: WebSocket clients written here on Python's
     socket module (not browser tabs), each from a loopback address of its
     own (127.0.0.2, 127.0.0.3, ...) as separate machines would be. Each does
     what a dashboard does: GET /api/me, /api/rooms and /api/events?open=1,
     then the socket with hello, reopened after a refusal or a close like the
     page's (1 s, 2 s, ... 15 s). They stay --hold seconds while checks run.
     The service's processor time (utime+stime) and memory (VmRSS, VmHWM)
     are read from /proc before (an idle stretch of the same length, no
     client), during and after; every client's room updates are counted in
     10 s slices.

Run by hand, never by CTest (a few minutes; 200 busims, so give it a quiet
machine):
    EXE_DIR=build/bin /usr/bin/python3 bench/bench_campus_web.py
    EXE_DIR=build/bin /usr/bin/python3 bench/bench_campus_web.py --rooms 40 --loads 3 \\
        --clients 20 --hold 20 --offline-trials 2          # a quick look
    ... --json results.json                                # the figures as JSON too
Needs python3-selenium, chromium and chromedriver. Every process it starts is
ended when it finishes or is interrupted; --keep keeps the campus folder."""

import argparse
import base64
import configparser
import hashlib
import http.client
import itertools
import json
import os
import random
import re
import shutil
import signal
import socket
import sqlite3
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

EXE_DIR = os.environ.get("EXE_DIR", "build/bin")
START_WAIT_S = 30
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def median(values):
    return statistics.median(values) if values else float("nan")


# --- the rooms and the service ------------------------------------------------------------


class Busims:
    """One simulated controller per room, each on a TCP port of its own. They
    are started all at once: each takes a moment to come up."""

    def __init__(self, count):
        self.processes = [subprocess.Popen([os.path.join(EXE_DIR, "busim"), "--tcp", "0"],
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                          for _ in range(count)]
        self.devices = []
        for process in self.processes:
            line = process.stdout.readline().decode().strip()
            process.stdout.close()
            if not line.startswith("tcp:"):
                self.stop_all()
                raise RuntimeError(f"busim did not start: {line!r}")
            self.devices.append(line)

    def stop(self, index):
        process = self.processes[index]
        if process.poll() is None:
            process.terminate()
            process.wait(10)

    def stop_all(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def room_name(index):
    return f"R{index + 1:03d}"


class Campus:
    """A campus folder with Rooms.ini and ports.ini for the busims, and the
    running service."""

    def __init__(self, devices, check_seconds, lines):
        self.dir = tempfile.mkdtemp(prefix="campus-web-bench-")
        self.web_port = free_port()
        self.process = None
        self.log = None
        with open(os.path.join(self.dir, "ports.ini"), "w") as f:
            f.write("[Ports]\n")
            for i, device in enumerate(devices):
                f.write(f"COM{11 + i}={device}\n")
        with open(self.rooms_ini(), "w") as f:
            f.write(f"[Campus]\nCheckSeconds={check_seconds}\nLines={lines}\n")
            f.write(f"[Web]\nListen=127.0.0.1:{self.web_port}\n")
            for i in range(len(devices)):
                f.write(f"[Room{i + 1}]\nName={room_name(i)}\nCOM={11 + i}\n")

    def rooms_ini(self):
        return os.path.join(self.dir, "Rooms.ini")

    def environment(self):
        env = dict(os.environ)
        env.pop("NOTIFY_SOCKET", None)
        env["HOME"] = self.dir
        return env

    def start(self):
        self.log = open(os.path.join(self.dir, "service.log"), "ab")
        self.process = subprocess.Popen(
            [os.path.join(EXE_DIR, "dovra-campus"), "--folder", self.dir],
            stdout=self.log, stderr=subprocess.STDOUT, env=self.environment())
        deadline = time.time() + START_WAIT_S
        while time.time() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.web_port), timeout=1):
                    return
            except OSError:
                if self.process.poll() is not None:
                    raise RuntimeError("dovra-campus ended: " + self.service_log())
                time.sleep(0.1)
        raise RuntimeError("dovra-campus does not listen: " + self.service_log())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.log:
            self.log.close()
            self.log = None

    def service_log(self):
        with open(os.path.join(self.dir, "service.log"), "rb") as f:
            return f.read().decode(errors="replace")[-3000:]

    def reload(self, check_seconds, rooms):
        """Rooms.ini read again (SIGHUP) with another check interval and only
        the first rooms; those keep their Ids and their history."""
        with open(self.rooms_ini(), encoding="utf-8") as f:
            sections = re.split(r"(?m)^(?=\[)", f.read())
        kept = [s for s in sections if not (m := re.match(r"\[Room(\d+)\]", s)) or int(m.group(1)) <= rooms]
        text = re.sub(r"(?m)^CheckSeconds=\d+$", f"CheckSeconds={check_seconds}", "".join(kept), count=1)
        with open(self.rooms_ini(), "w", encoding="utf-8") as f:
            f.write(text)
        self.process.send_signal(signal.SIGHUP)

    def pairing_code(self, role):
        answer = subprocess.run([os.path.join(EXE_DIR, "dovra-campus"), "--folder", self.dir,
                                 "--pair", "--role", role],
                                capture_output=True, text=True, timeout=60, env=self.environment())
        code = re.search(r"\b(\d{6})\b", answer.stdout)
        if answer.returncode != 0 or not code:
            raise RuntimeError("no pairing code: " + answer.stdout + answer.stderr)
        return code.group(1)

    def room_ids(self):
        ini = configparser.ConfigParser(strict=False, interpolation=None)
        ini.read(self.rooms_ini(), encoding="utf-8")
        return {ini[s]["Name"]: ini[s]["Id"] for s in ini.sections() if s.startswith("Room")}

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.web_port}{path}"

    def request(self, method, path, token=None, body=None, source="127.0.0.1"):
        """One HTTP request; (status, decoded JSON or None, bytes received)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.web_port, timeout=30,
                                                source_address=(source, 0))
        headers = {"Accept": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        try:
            connection.request(method, path, body=data, headers=headers)
            response = connection.getresponse()
            raw = response.read()
            try:
                decoded = json.loads(raw) if raw else None
            except ValueError:
                decoded = None
            return response.status, decoded, len(raw)
        finally:
            connection.close()

    def pair(self, code, name):
        status, answer, _ = self.request("POST", "/api/pair", body={"code": code, "name": name})
        if status != 200:
            raise RuntimeError(f"pairing refused: {status} {answer}")
        return answer["token"]

    def pair_viewer(self, technician_token, name):
        """A viewer of every room, paired through the technicians' API."""
        status, issued, _ = self.request("POST", "/api/pairing", technician_token,
                                         {"role": "viewer", "rooms": "*"})
        if status != 200:
            raise RuntimeError(f"no pairing code: {status} {issued}")
        return self.pair(issued["code"], name)

    def room_states(self, token):
        status, answer, _ = self.request("GET", "/api/rooms", token)
        if status != 200:
            raise RuntimeError(f"GET /api/rooms: {status} {answer}")
        return {room["name"]: room["state"] for room in answer["rooms"]}

    def history(self):
        return sqlite3.connect(f"file:{os.path.join(self.dir, 'campus-history.db')}?mode=ro",
                               uri=True, timeout=10)


class ProcessUse:
    """Processor time and memory of a running process, from /proc."""

    def __init__(self, pid):
        self.pid = pid

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime

    def memory(self):
        values = {}
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "VmHWM", "Threads"):
                    values[key] = int(value.split()[0])
        return values

    def sample(self):
        return {"at": time.monotonic(), "cpu": self.cpu_seconds(), **self.memory()}


def wait_until(condition, what, timeout, every=1.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(every)
    raise RuntimeError(f"timed out after {timeout} s waiting for {what}")


# --- the browser -------------------------------------------------------------------------


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    profile = tempfile.mkdtemp(prefix="chromium-bench-")
    options.add_argument("--user-data-dir=" + profile)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.bench_profile = profile
    return driver


def quit_chromium(driver):
    driver.quit()
    shutil.rmtree(driver.bench_profile, ignore_errors=True)


# Runs before the page's own scripts on every load: notes when the grid holds
# every tile, and when the frame after it has been drawn.
TILE_WATCH = """
window.__bench = { tiles: null, drawn: null };
new MutationObserver((changes, observer) => {
  if (document.querySelectorAll('.tile').length < %d) return;
  observer.disconnect();
  window.__bench.tiles = performance.now();
  requestAnimationFrame(() => setTimeout(() => { window.__bench.drawn = performance.now(); }, 0));
}).observe(document, { childList: true, subtree: true });
"""

LOAD_FIGURES = """
const nav = performance.getEntriesByType('navigation')[0];
const resources = performance.getEntriesByType('resource').map((r) => ({
  name: new URL(r.name).pathname + new URL(r.name).search, type: r.initiatorType,
  transfer: r.transferSize, body: r.encodedBodySize, end: r.responseEnd }));
return { bench: window.__bench, navTransfer: nav.transferSize, navBody: nav.encodedBodySize,
         domContentLoaded: nav.domContentLoadedEventEnd, load: nav.loadEventEnd, resources };
"""


def network_log_bytes(driver):
    """Bytes on the wire by Chrome's network log since it was last read: every
    response's encoded length, and the WebSocket messages received."""
    http_bytes, ws_bytes, ws_messages = 0, 0, 0
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.loadingFinished":
            http_bytes += message["params"]["encodedDataLength"]
        elif message["method"] == "Network.webSocketFrameReceived":
            ws_bytes += len(message["params"]["response"]["payloadData"].encode())
            ws_messages += 1
    return http_bytes, ws_bytes, ws_messages


def measure_first_loads(campus, token, rooms, loads):
    driver = chromium()
    try:
        driver.get(campus.url("/"))
        driver.execute_script("localStorage.setItem('dovra.token', arguments[0]);", token)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TILE_WATCH % rooms})
        driver.execute_cdp_cmd("Network.enable", {})
        results = []
        for _ in range(loads):
            driver.get("about:blank")
            driver.execute_cdp_cmd("Network.clearBrowserCache", {})
            driver.get_log("performance")
            driver.get(campus.url("/"))
            wait_until(lambda: driver.execute_script("return window.__bench && window.__bench.drawn;"),
                       "every tile drawn", 60, every=0.1)
            figures = driver.execute_script(LOAD_FIGURES)
            time.sleep(0.5)  # the welcome and the first pushes reach the log
            figures["log"] = network_log_bytes(driver)
            results.append(figures)
        return results
    finally:
        quit_chromium(driver)


def summarise_loads(loads):
    def transfer(load):
        return load["navTransfer"] + sum(r["transfer"] for r in load["resources"])

    def api_transfer(load):
        return sum(r["transfer"] for r in load["resources"] if r["name"].startswith("/api/"))

    rooms_body = [next((r["body"] for r in load["resources"] if r["name"] == "/api/rooms"), 0)
                  for load in loads]
    return {
        "tiles_in_dom_ms": [round(load["bench"]["tiles"], 1) for load in loads],
        "tiles_drawn_ms": [round(load["bench"]["drawn"], 1) for load in loads],
        "dom_content_loaded_ms": [round(load["domContentLoaded"], 1) for load in loads],
        "transfer_bytes": [transfer(load) for load in loads],
        "api_transfer_bytes": [api_transfer(load) for load in loads],
        "api_rooms_body_bytes": rooms_body,
        "requests": [1 + len(load["resources"]) for load in loads],
        "network_log_http_bytes": [load["log"][0] for load in loads],
        "websocket_bytes_received": [load["log"][1] for load in loads],
        "websocket_messages_received": [load["log"][2] for load in loads],
        "resources": [(r["name"], r["type"], r["transfer"]) for r in loads[-1]["resources"]],
    }


# Keeps, for one room, every time its tile was drawn anew and in which state.
ROOM_WATCH = """
const roomId = arguments[0];
if (window.__roomWatch) window.__roomWatch.disconnect();
window.__roomDraws = [];
window.__roomWatch = new MutationObserver((changes) => {
  for (const change of changes)
    for (const node of change.addedNodes)
      if (node.classList && node.classList.contains('tile') && node.dataset.room === roomId)
        window.__roomDraws.push({ at: Date.now(), state: node.dataset.state });
});
window.__roomWatch.observe(document.getElementById('rooms'), { childList: true });
"""


def check_summary(campus, since_ms, until_ms):
    """The checks between two times: how many, of how many rooms, and how
    long an answered one took."""
    with campus.history() as db:
        rows = db.execute("SELECT room_id, duration_ms, state FROM checks WHERE at_ms BETWEEN ? AND ?",
                          (since_ms, until_ms)).fetchall()
    answered = [duration for _, duration, state in rows if state == "ok"]
    return {"checks": len(rows), "rooms": len({room for room, _, _ in rows}),
            "ok_duration_ms_median": median(answered), "ok_duration_ms_max": max(answered, default=None)}


def room_checks(campus, room_id, since_ms):
    """The room's checks since a time: (started, ended, state), in ms."""
    with campus.history() as db:
        rows = db.execute("SELECT at_ms, duration_ms, state FROM checks WHERE room_id = ? AND at_ms >= ?"
                          " ORDER BY at_ms", (room_id, since_ms)).fetchall()
    return [(at - (duration or 0), at, state) for at, duration, state in rows]


def measure_offline(campus, busims, token, rooms, interval, trials):
    """Stops one busim per trial under an open dashboard; the rooms are spread
    over the list so that their turns in the round differ."""
    ids = campus.room_ids()
    chance = random.Random(1)
    driver = chromium()
    results = []
    try:
        driver.get(campus.url("/"))
        driver.execute_script("localStorage.setItem('dovra.token', arguments[0]);", token)
        driver.get(campus.url("/"))
        wait_until(lambda: driver.execute_script("return document.querySelectorAll('.tile').length") == rooms,
                   "the dashboard", 60, every=0.2)
        for trial in range(trials):
            index = (trial * rooms) // trials + rooms // (2 * trials)
            name = room_name(index)
            driver.execute_script(ROOM_WATCH, ids[name])
            # Stopped at a random point of the room's turn: not in step with the checks.
            time.sleep(chance.uniform(0, interval))
            # From the signal on: a check under way at that moment fails then.
            stopped_ms = time.time() * 1000
            busims.stop(index)
            wait_until(lambda: any(d["state"] == "offline"
                                   for d in driver.execute_script("return window.__roomDraws;")),
                       f"{name} offline", 4 * interval + 60, every=0.05)
            time.sleep(0.2)  # the check that turned it offline is in the history
            draws = driver.execute_script("return window.__roomDraws;")
            checks = room_checks(campus, ids[name], stopped_ms - 3 * interval * 1000)
            results.append(offline_figures(name, stopped_ms, draws, checks, interval))
        return results
    finally:
        quit_chromium(driver)


def offline_figures(name, stopped_ms, draws, checks, interval):
    offline_ms = next(d["at"] for d in draws if d["state"] == "offline")
    last_ok = [c for c in checks if c[1] < stopped_ms and c[2] == "ok"]
    failed = list(itertools.takewhile(lambda c: c[2] == "failed", (c for c in checks if c[1] >= stopped_ms)))
    figures = {"room": name, "interval_s": interval, "offline_after_s": (offline_ms - stopped_ms) / 1000}
    if last_ok and len(failed) >= 2:
        # The second failed check's start is when the schedule lets the room
        # turn offline at the earliest; the rest is the check, the push and the page.
        second = failed[1]
        figures.update({
            "last_ok_check_start_before_stop_s": (stopped_ms - last_ok[-1][0]) / 1000,
            "schedule_wait_s": (second[0] - stopped_ms) / 1000,
            "failed_check_gap_s": (failed[1][0] - failed[0][0]) / 1000,
            "beyond_schedule_s": (offline_ms - second[0]) / 1000,
            "failed_check_duration_s": (second[1] - second[0]) / 1000,
            "check_end_to_drawn_s": (offline_ms - second[1]) / 1000,
        })
    return figures


# --- WebSocket clients on plain sockets ------------------------------------------------------


class Refused(Exception):
    def __init__(self, status, text):
        super().__init__(f"{status} {text}")
        self.status = status


class WebSocketClient:
    """The client side of RFC 6455 on a socket: the opening handshake, masked
    frames out, fragmented messages and control frames in."""

    GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, host, port, source, path="/ws"):
        self.sock = socket.create_connection((host, port), timeout=10, source_address=(source, 0))
        self.buffer = b""
        self.closed = False
        key = base64.b64encode(os.urandom(16))
        origin = f"http://{host}:{port}"
        self.sock.sendall(
            f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key.decode()}\r\n"
            f"Sec-WebSocket-Version: 13\r\nOrigin: {origin}\r\n\r\n".encode())
        head = self.read_head()
        status = int(head.split(b" ", 2)[1])
        if status != 101:
            body = self.buffer.decode(errors="replace")
            self.sock.close()
            raise Refused(status, body)
        expected = base64.b64encode(hashlib.sha1(key + self.GUID).digest())
        accept = re.search(rb"(?im)^sec-websocket-accept:\s*(\S+)", head)
        if not accept or accept.group(1) != expected:
            self.sock.close()
            raise RuntimeError("a wrong Sec-WebSocket-Accept")

    def read_head(self):
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("closed during the handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            try:
                self.sock.settimeout(1)
                while True:
                    chunk = self.sock.recv(4096)
                    if not chunk:
                        break
                    self.buffer += chunk
            except OSError:
                pass
        return head

    def send_frame(self, opcode, payload):
        mask = os.urandom(4)
        size = len(payload)
        if size < 126:
            header = struct.pack("!BB", 0x80 | opcode, 0x80 | size)
        elif size < 1 << 16:
            header = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, size)
        else:
            header = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, size)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send_text(self, text):
        self.send_frame(0x1, text.encode())

    def next_frame(self):
        """A whole frame from the buffer, or None: (fin, opcode, payload)."""
        if len(self.buffer) < 2:
            return None
        first, second = self.buffer[0], self.buffer[1]
        size, offset = second & 0x7F, 2
        if size == 126:
            if len(self.buffer) < 4:
                return None
            size, offset = struct.unpack("!H", self.buffer[2:4])[0], 4
        elif size == 127:
            if len(self.buffer) < 10:
                return None
            size, offset = struct.unpack("!Q", self.buffer[2:10])[0], 10
        mask = b""
        if second & 0x80:
            mask, offset = self.buffer[offset:offset + 4], offset + 4
        if len(self.buffer) < offset + size:
            return None
        payload = self.buffer[offset:offset + size]
        self.buffer = self.buffer[offset + size:]
        if mask:
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        return bool(first & 0x80), first & 0x0F, payload

    def receive(self, timeout):
        """The next message: ("text", str), ("close", (code, reason)) or None
        when nothing came within the timeout. Pings are answered here."""
        self.sock.settimeout(timeout)
        parts = []
        while True:
            frame = self.next_frame()
            if frame is None:
                try:
                    chunk = self.sock.recv(65536)
                except socket.timeout:
                    if parts:
                        continue
                    return None
                if not chunk:
                    self.closed = True
                    return ("close", (1006, "the connection ended"))
                self.buffer += chunk
                continue
            fin, opcode, payload = frame
            if opcode == 0x9:
                self.send_frame(0xA, payload)
            elif opcode == 0x8:
                code = struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else 1005
                if not self.closed:
                    self.send_frame(0x8, payload[:2])
                    self.closed = True
                return ("close", (code, payload[2:].decode(errors="replace")))
            elif opcode in (0x1, 0x0):
                parts.append(payload)
                if fin:
                    return ("text", b"".join(parts).decode())

    def close(self):
        try:
            if not self.closed:
                self.send_frame(0x8, struct.pack("!H", 1000) + b"bench done")
                self.closed = True
                deadline = time.time() + 2
                while time.time() < deadline:
                    message = self.receive(0.5)
                    if message and message[0] == "close":
                        break
        except OSError:
            pass
        finally:
            self.sock.close()


class DashboardClient(threading.Thread):
    """What an open dashboard asks of the service: its three requests once,
    then the live socket, opened again after a refusal or a close."""

    def __init__(self, campus, token, source, stop):
        super().__init__(daemon=True)
        self.campus, self.token, self.source, self.stop = campus, token, source, stop
        self.http = []            # (path, status, bytes)
        self.refusals = []        # (at, status)
        self.closes = []          # (at, code, reason)
        self.welcomes = []        # at
        self.room_messages = []   # at
        self.event_messages = 0
        self.socket = None

    def run(self):
        try:
            for path in ("/api/me", "/api/rooms", "/api/events?open=1"):
                status, _, size = self.campus.request("GET", path, self.token, source=self.source)
                self.http.append((path, status, size))
                if status != 200:
                    return  # the page shows the failure and opens no socket
            self.live()
        except Exception as error:  # noqa: BLE001 - kept for the report, never silent
            self.closes.append((time.monotonic(), None, repr(error)))

    def live(self):
        delay = 1.0
        while not self.stop.is_set():
            try:
                self.socket = WebSocketClient("127.0.0.1", self.campus.web_port, self.source)
                self.socket.send_text(json.dumps({"type": "hello", "token": self.token}))
                if self.listen():
                    delay = 1.0
            except Refused as refusal:
                self.refusals.append((time.monotonic(), refusal.status, str(refusal)[:80]))
            except OSError as error:
                self.closes.append((time.monotonic(), None, repr(error)))
            if self.stop.wait(delay):
                break
            delay = min(delay * 2, 15.0)

    def listen(self):
        """Reads until the service closes or the run ends; whether it was welcomed."""
        welcomed = False
        while not self.stop.is_set():
            message = self.socket.receive(0.5)
            if message is None:
                continue
            kind, content = message
            if kind == "close":
                self.closes.append((time.monotonic(), *content))
                self.socket.sock.close()
                return welcomed
            pushed = json.loads(content)
            if pushed.get("type") == "welcome":
                welcomed = True
                self.welcomes.append(time.monotonic())
            elif pushed.get("type") == "room":
                self.room_messages.append(time.monotonic())
            elif pushed.get("type") == "event":
                self.event_messages += 1
        self.socket.close()
        return welcomed


def loopback_source(index, one_address):
    return "127.0.0.1" if one_address else f"127.0.0.{2 + index}"


def sample_during(use, seconds, every=1.0):
    samples = [use.sample()]
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(min(every, max(0.0, deadline - time.monotonic())))
        samples.append(use.sample())
    return samples


def stretch(samples):
    """Processor time and memory over a run of samples."""
    seconds = samples[-1]["at"] - samples[0]["at"]
    cpu = samples[-1]["cpu"] - samples[0]["cpu"]
    return {"seconds": round(seconds, 1), "cpu_s": round(cpu, 2),
            "cpu_percent_of_one_core": round(100 * cpu / seconds, 1) if seconds else None,
            "rss_kb_start": samples[0]["VmRSS"], "rss_kb_max": max(s["VmRSS"] for s in samples),
            "rss_kb_end": samples[-1]["VmRSS"], "hwm_kb_end": samples[-1]["VmHWM"],
            "threads_max": max(s["Threads"] for s in samples)}


def measure_crowd(campus, technician_token, clients, hold, one_address, slice_s=10):
    tokens = [campus.pair_viewer(technician_token, f"bench dashboard {i + 1}") for i in range(clients)]
    use = ProcessUse(campus.process.pid)
    before = stretch(sample_during(use, hold))
    stop = threading.Event()
    crowd = [DashboardClient(campus, token, loopback_source(i, one_address), stop)
             for i, token in enumerate(tokens)]
    started, started_ms = time.monotonic(), time.time() * 1000
    for client in crowd:
        client.start()
    during = stretch(sample_during(use, hold))
    checks = check_summary(campus, started_ms, time.time() * 1000)
    stop.set()
    for client in crowd:
        client.join(15)
    after = stretch(sample_during(use, min(hold, 20)))
    return {"before": before, "during": during, "after": after, "checks": checks,
            "clients": [client_figures(c, started, hold, slice_s) for c in crowd]}


def client_figures(client, started, hold, slice_s):
    slices = [0] * max(1, int(hold // slice_s))
    for at in client.room_messages:
        index = int((at - started) // slice_s)
        if 0 <= index < len(slices):
            slices[index] += 1
    gaps = [b - a for a, b in zip(client.room_messages, client.room_messages[1:])]
    return {"source": client.source,
            "http": client.http,
            "welcomed": len(client.welcomes),
            "refusals": [status for _, status, _ in client.refusals],
            "refusal_texts": sorted({text for _, _, text in client.refusals}),
            "closes": [(code, reason) for _, code, reason in client.closes],
            "room_messages": len(client.room_messages),
            "event_messages": client.event_messages,
            "room_messages_per_slice": slices,
            "longest_gap_s": round(max(gaps), 2) if gaps else None,
            "first_room_after_s": round(client.room_messages[0] - started, 2) if client.room_messages else None}


# --- the run -------------------------------------------------------------------------------


def print_loads(figures):
    print("\n1. Dashboard first load (empty cache), %d loads" % len(figures["tiles_drawn_ms"]))
    for key in ("tiles_in_dom_ms", "tiles_drawn_ms", "dom_content_loaded_ms", "transfer_bytes",
                "api_transfer_bytes", "api_rooms_body_bytes", "requests", "network_log_http_bytes",
                "websocket_bytes_received", "websocket_messages_received"):
        values = figures[key]
        print(f"   {key:30} median {median(values):>10}   all {values}")
    print("   requests of the last load (path, initiator, transferSize):")
    for name, kind, size in figures["resources"]:
        print(f"     {name:28} {kind:12} {size}")


def print_offline(results, rooms, interval, lines):
    print(f"\n2. A stopped busim's tile turning offline ({rooms} rooms, CheckSeconds={interval}, "
          f"Lines={lines})")
    keys = ("offline_after_s", "schedule_wait_s", "beyond_schedule_s", "failed_check_duration_s",
            "check_end_to_drawn_s", "failed_check_gap_s", "last_ok_check_start_before_stop_s")
    for r in results:
        print(f"   {r['room']}: " + ", ".join(f"{k}={r[k]:.3f}" for k in keys if k in r))
    for key in keys:
        values = [r[key] for r in results if key in r]
        if values:
            print(f"   median {key:36} {median(values):.3f} s")


def print_crowd(crowd, hold):
    clients = crowd["clients"]
    print(f"\n3. {len(clients)} dashboards at once for {hold} s")
    for phase in ("before", "during", "after"):
        print(f"   {phase:7} {crowd[phase]}")
    welcomed = [c for c in clients if c["welcomed"]]
    steady = [c for c in clients if all(n > 0 for n in c["room_messages_per_slice"])]
    refusals = {}
    for c in clients:
        for status in c["refusals"]:
            refusals[status] = refusals.get(status, 0) + 1
    http_failures = [h for c in clients for h in c["http"] if h[1] != 200]
    print(f"   HTTP requests not answered 200: {len(http_failures)} {http_failures[:5]}")
    print(f"   welcomed at least once: {len(welcomed)} of {len(clients)}; room updates in every "
          f"10 s slice: {len(steady)} of {len(clients)}")
    print(f"   WebSocket refusals by status (all attempts): {refusals}; "
          f"{sorted({t for c in clients for t in c['refusal_texts']})}")
    print(f"   checks while the clients were there: {crowd['checks']}")
    counts = [c["room_messages"] for c in clients]
    print(f"   room updates per client: min {min(counts)}, median {median(counts)}, max {max(counts)}")
    for c in clients:
        print(f"     {c['source']:12} welcomed {c['welcomed']} rooms {c['room_messages']:4} "
              f"slices {c['room_messages_per_slice']} gap {c['longest_gap_s']} "
              f"refused {len(c['refusals'])} closes {c['closes'][:2]}")


def wait_all_answer(campus, token, rooms, timeout):
    wait_until(lambda: sum(s == "answers" for s in campus.room_states(token).values()) == rooms,
               f"all {rooms} rooms answering", timeout, every=2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rooms", type=int, default=200)
    parser.add_argument("--check-seconds", type=int, default=60)
    parser.add_argument("--lines", type=int, default=16)
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--hold", type=int, default=60)
    parser.add_argument("--one-address", action="store_true",
                        help="every client from 127.0.0.1 instead of an address of its own")
    parser.add_argument("--offline-check-seconds", type=int, default=5)
    parser.add_argument("--offline-rooms", type=int, default=50,
                        help="rooms kept for part 2: a check takes about 1 s, so 16 lines "
                             "check about 75 rooms every 5 s")
    parser.add_argument("--offline-trials", type=int, default=5)
    parser.add_argument("--only", choices=("load", "crowd", "offline"), action="append")
    parser.add_argument("--json")
    parser.add_argument("--keep", action="store_true", help="keep the campus folder")
    args = parser.parse_args()
    parts = set(args.only or ("load", "crowd", "offline"))

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    print(f"nproc {os.cpu_count()}, load average {os.getloadavg()}, {args.rooms} rooms, "
          f"CheckSeconds={args.check_seconds}, Lines={args.lines}", flush=True)
    report = {"nproc": os.cpu_count(), "rooms": args.rooms, "check_seconds": args.check_seconds,
              "lines": args.lines}
    busims = Busims(args.rooms)
    campus = None
    try:
        campus = Campus(busims.devices, args.check_seconds, args.lines)
        campus.start()
        technician = campus.pair(campus.pairing_code("technician"), "bench technician")
        started = time.time()
        wait_all_answer(campus, technician, args.rooms, 3 * args.check_seconds + 60)
        print(f"every room answers after {time.time() - started:.1f} s", flush=True)

        if "load" in parts:
            report["load"] = summarise_loads(measure_first_loads(campus, technician, args.rooms, args.loads))
            print_loads(report["load"])
        if "crowd" in parts:
            report["crowd"] = measure_crowd(campus, technician, args.clients, args.hold, args.one_address)
            print_crowd(report["crowd"], args.hold)
        if "offline" in parts:
            rooms = min(args.rooms, args.offline_rooms)
            campus.reload(args.offline_check_seconds, rooms)
            time.sleep(3 * args.offline_check_seconds)
            wait_all_answer(campus, technician, rooms, 60)
            report["offline"] = measure_offline(campus, busims, technician, rooms,
                                                args.offline_check_seconds, args.offline_trials)
            print_offline(report["offline"], rooms, args.offline_check_seconds, args.lines)
        report["service"] = ProcessUse(campus.process.pid).memory()
        print(f"\nservice at the end: {report['service']}; load average {os.getloadavg()}")
    finally:
        if campus:
            campus.stop()
        busims.stop_all()
        if campus and not args.keep:
            shutil.rmtree(campus.dir, ignore_errors=True)
        elif campus:
            print("campus folder kept:", campus.dir)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
