#!/usr/bin/env python3
"""The campus service's pages in a real browser (headless Chromium driven by
Selenium) against the real dovra-campus and busims: pairing from a printed
code, the grid filling, a stopped busim turning its tile offline without a
reload, a press on the phone page reaching busim, the page coming back after
the service restarts. Any error in the browser's console fails the test.

Run by scripts/test through CTest; by hand:
    EXE_DIR=build/bin python3 tests/browser/test_campus_web.py
SCREENSHOT_DIR=docs/screenshots also saves the dashboard and a phone page."""

import configparser
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

EXE_DIR = os.environ.get("EXE_DIR", "build/bin")
WAIT_S = 30


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Busim:
    """A simulated controller on a TCP port, its trace in a file."""

    def __init__(self, folder, name, args=(), port=0):
        self.name = name
        self.trace_path = os.path.join(folder, f"{name}.trace")
        self.trace = open(self.trace_path, "ab")
        self.process = subprocess.Popen(
            [os.path.join(EXE_DIR, "busim"), "--tcp", str(port), "--trace", *args],
            stdout=subprocess.PIPE, stderr=self.trace)
        line = self.process.stdout.readline().decode().strip()
        self.process.stdout.close()
        if not line.startswith("tcp:"):
            raise RuntimeError(f"busim did not start: {line!r}")
        self.device = line
        self.port = int(line.rsplit(":", 1)[1])

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.trace.close()

    def received(self):
        with open(self.trace_path, "rb") as f:
            return f.read().decode(errors="replace")


class Campus:
    """A folder with the rooms and the running service."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="campus-web-")
        self.web_port = free_port()
        self.process = None

    def write(self, rooms):
        # The console's button database, as installed: the phone page's buttons.
        shutil.copytree(os.path.join(EXE_DIR, "Data"), os.path.join(self.dir, "Data"))
        with open(os.path.join(self.dir, "ports.ini"), "w") as f:
            f.write("[Ports]\n")
            for i, room in enumerate(rooms):
                f.write(f"COM{11 + i}={room.device}\n")
        with open(os.path.join(self.dir, "Rooms.ini"), "w") as f:
            f.write("[Campus]\nCheckSeconds=1\nLines=4\nLampWarnHours=1400\nLampLimitHours=2000\n")
            f.write(f"[Web]\nListen=127.0.0.1:{self.web_port}\n")
            for i, room in enumerate(rooms):
                f.write(f"[Room{i + 1}]\nName={room.name}\nCOM={11 + i}\n")

    def start(self):
        self.log = open(os.path.join(self.dir, "service.log"), "ab")
        self.process = subprocess.Popen(
            [os.path.join(EXE_DIR, "dovra-campus"), "--folder", self.dir],
            stdout=self.log, stderr=subprocess.STDOUT, env=self.environment())
        deadline = time.time() + WAIT_S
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
            self.process.wait(10)
        if hasattr(self, "log"):
            self.log.close()

    def environment(self):
        env = dict(os.environ)
        env.pop("NOTIFY_SOCKET", None)
        env["HOME"] = self.dir
        return env

    def service_log(self):
        with open(os.path.join(self.dir, "service.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def run(self, *args):
        return subprocess.run([os.path.join(EXE_DIR, "dovra-campus"), "--folder", self.dir, *args],
                              capture_output=True, text=True, timeout=60, env=self.environment())

    def pairing_code(self, role):
        answer = self.run("--pair", "--role", role)
        if answer.returncode != 0:
            raise RuntimeError(answer.stderr)
        code = re.search(r"\b(\d{6})\b", answer.stdout)
        if not code:
            raise RuntimeError("no code in: " + answer.stdout)
        return code.group(1)

    def room_ids(self):
        ini = configparser.ConfigParser(strict=False, interpolation=None)
        ini.read(os.path.join(self.dir, "Rooms.ini"), encoding="utf-8")
        return {ini[s]["Name"]: ini[s]["Id"] for s in ini.sections() if s.startswith("Room")}

    def url(self, path="/"):
        return f"http://127.0.0.1:{self.web_port}{path}"


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="chromium-"))
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver_path), options=options)


class TestCampusWeb(unittest.TestCase):
    def setUp(self):
        self.campus = Campus()
        self.rooms = [Busim(self.campus.dir, "A101", ["--model", "9", "--lamp-seconds", str(1500 * 3600)]),
                      Busim(self.campus.dir, "B203", ["--model", "8"]),
                      Busim(self.campus.dir, "C305", ["--model", "10"])]
        self.campus.write(self.rooms)
        self.campus.start()
        self.browser = chromium()

    def tearDown(self):
        self.browser.quit()
        self.campus.stop()
        for room in self.rooms:
            if room.process.poll() is None:
                room.stop()
        shutil.rmtree(self.campus.dir, ignore_errors=True)

    def wait(self, condition, what, timeout=WAIT_S):
        WebDriverWait(self.browser, timeout, poll_frequency=0.2).until(
            lambda _: condition(), message=what)

    def tile_state(self, name):
        # Read in the page in one step: a live update may replace a tile at any time.
        return self.browser.execute_script(
            "for (const tile of document.querySelectorAll('.tile'))"
            "  if (tile.querySelector('h3').textContent === arguments[0]) return tile.dataset.state;"
            "return null;", name)

    def console_errors(self):
        return [entry for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]

    def pair(self, role):
        self.browser.get(self.campus.url("/"))
        self.wait(lambda: self.browser.find_element(By.ID, "pairing").is_displayed(), "the pairing form")
        self.browser.find_element(By.ID, "pairCode").send_keys(self.campus.pairing_code(role))
        self.browser.find_element(By.ID, "pairName").send_keys("browser test")
        self.browser.find_element(By.CSS_SELECTOR, "#pairForm button[type=submit]").click()
        self.wait(lambda: self.browser.find_element(By.ID, "dashboard").is_displayed(), "the dashboard")

    def save(self, name):
        folder = os.environ.get("SCREENSHOT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.browser.save_screenshot(os.path.join(folder, name))

    def test_dashboard_lives_and_phone_page_presses(self):
        self.pair("technician")
        # The grid fills: every room answers.
        self.wait(lambda: all(self.tile_state(r.name) == "answers" for r in self.rooms),
                  "every tile answering")
        self.wait(lambda: "1500" in self.browser.find_element(By.CSS_SELECTOR, ".rooms").text,
                  "A101's lamp hours")
        # A technician sees the paired devices and pairs another from the page.
        self.wait(lambda: "browser test" in self.browser.find_element(By.ID, "devices").text,
                  "this device in the list")
        self.browser.find_element(By.CSS_SELECTOR, "#pairOther button").click()
        self.wait(lambda: re.search(r"\b\d{6}\b", self.browser.find_element(By.ID, "pairIssued").text),
                  "a pairing code on the page")
        self.save("campus-dashboard.png")

        # A busim stops: its tile turns offline on the open page, no reload.
        marker = self.browser.execute_script("window.__sameLoad = 1; return window.__sameLoad;")
        self.assertEqual(marker, 1)
        port = self.rooms[1].port
        self.rooms[1].stop()
        self.wait(lambda: self.tile_state("B203") == "offline", "B203 offline")
        self.assertEqual(self.browser.execute_script("return window.__sameLoad;"), 1)

        # The service restarts: the page comes back by itself.
        self.rooms[1] = Busim(self.campus.dir, "B203", ["--model", "8"], port=port)
        self.campus.stop()
        self.wait(lambda: self.browser.find_element(By.ID, "connection").get_attribute("data-state") == "closed",
                  "the page seeing the service gone")
        self.campus.start()
        self.wait(lambda: self.browser.find_element(By.ID, "connection").get_attribute("data-state") == "open",
                  "the page reconnected")
        self.wait(lambda: self.tile_state("B203") == "answers", "B203 back")
        self.assertEqual(self.browser.execute_script("return window.__sameLoad;"), 1)

        # The phone page of A101 on a 360 px screen: a press reaches its busim.
        self.browser.set_window_size(360, 740)
        room_id = self.campus.room_ids()["A101"]
        self.browser.get(self.campus.url("/room.html#" + room_id))
        try:
            self.wait(lambda: len(self.browser.find_elements(By.CSS_SELECTOR, ".press")) > 0, "the buttons")
        except Exception:
            self.fail("no buttons; the page says: " + self.browser.find_element(By.ID, "problem").text
                      + "\n" + self.campus.service_log()[-2000:])
        buttons = self.browser.find_elements(By.CSS_SELECTOR, ".press")
        for b in buttons:
            self.assertGreaterEqual(b.size["height"], 44)
        self.assertLessEqual(self.browser.execute_script("return document.documentElement.scrollWidth;"), 360)
        before = self.rooms[0].received()
        buttons[0].click()
        self.wait(lambda: self.browser.find_element(By.ID, "result").text == "已发送"
                  or self.browser.find_element(By.ID, "result").get_attribute("data-kind") == "sent",
                  "the press sent")
        self.assertNotEqual(self.rooms[0].received(), before)
        self.save("campus-phone.png")
        self.assertEqual(self.console_errors(), [])

    def test_no_token_no_data(self):
        request = urllib.request.Request(self.campus.url("/api/rooms"))
        with self.assertRaises(urllib.error.HTTPError) as refused:
            urllib.request.urlopen(request, timeout=10)
        self.assertEqual(refused.exception.code, 401)
        # The page itself loads and asks for a code; nothing in the console.
        self.browser.get(self.campus.url("/"))
        self.wait(lambda: self.browser.find_element(By.ID, "pairing").is_displayed(), "the pairing form")
        self.assertEqual(self.console_errors(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
