"""Drives the shipped kiosk binary as a person would: a real X server (Xvfb) with a
window manager (openbox), input only through the X server (xdotool), and loopback fakes
of the services behind it. What the window shows is read from the read-only state file
the kiosk writes when TARVIO_STATE_DUMP names one."""

import base64
import hashlib
import http.server
import json
import os
import re
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")


class Failure(AssertionError):
    pass


def log(*args):
    print(time.strftime("%H:%M:%S"), *args, flush=True)


class Display:
    """Xvfb on a display number it picks itself, with openbox managing its windows, or
    with nothing managing them (wm=False), as on a store PC that runs no desktop; with
    resizable, an Xephyr inside it whose resolution the flow changes."""

    # The X server inside Xvfb of a resizable display (subclasses may not set it).
    nested = None

    def __init__(self, size="1920x1080", wm=True, resizable=False):
        self.size = size
        self.xvfb = self.wm = self.nested = None
        # To watch a flow, name a display that a person sees (with its own window manager).
        watched = os.environ.get("TARVIO_ACCEPTANCE_DISPLAY")
        if watched:
            self.name = watched
            self.env = dict(os.environ, DISPLAY=watched)
            return
        # Debian 12's Xvfb refuses any other resolution than the one it started with; an
        # Xephyr inside it changes its own through RandR, as a monitor's driver does.
        self.xvfb, self.name = self._start(
            ["Xvfb", "-screen", "0", ("1920x1080" if resizable else size) + "x24",
             "-nolisten", "tcp", "-noreset"], "Xvfb")
        self.env = dict(os.environ, DISPLAY=self.name)
        if resizable:
            self.nested, self.name = self._start(
                ["Xephyr", "-screen", size, "-resizeable", "-nolisten", "tcp", "-noreset"],
                "Xephyr", env=self.env)
            self.env = dict(os.environ, DISPLAY=self.name)
        if not wm:
            return
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            if subprocess.run(["xdotool", "get_num_desktops"], env=self.env,
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise Failure("openbox did not take the display")

    @staticmethod
    def _start(command, what, env=None):
        """Starts an X server on a display number it picks itself; returns it and the
        display's name."""
        r, w = os.pipe()
        server = subprocess.Popen([command[0], "-displayfd", str(w), *command[1:]],
                                  pass_fds=(w,), env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise Failure("%s did not start" % what)
                number += c
        return server, ":" + number.decode().strip()

    def resize(self, width, height):
        """Changes the screen's resolution (a resizable display only)."""
        if self.nested is None:
            raise Failure("this display cannot change its resolution")
        self.run("xrandr", "-s", "%dx%d" % (width, height))

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                           text=True)
        if r.returncode != 0:
            raise Failure("xdotool %s: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout.strip()

    def run(self, *args):
        """Runs an X client (setxkbmap, ...) on this display."""
        r = subprocess.run(list(map(str, args)), env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            raise Failure("%s: %s" % (" ".join(map(str, args)), r.stderr.strip()))

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pixel(self, x, y):
        """The colour (r, g, b) on screen at x, y."""
        r = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y),
                            "-depth", "8", "txt:-"], env=self.env, capture_output=True,
                           text=True)
        m = re.search(r"#([0-9A-Fa-f]{6})", r.stdout)
        if not m:
            raise Failure("no pixel at %d,%d: %s" % (x, y, r.stderr.strip()))
        v = int(m.group(1), 16)
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)

    def close(self):
        for p in (self.wm, self.nested, self.xvfb):
            if p is None:
                continue
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


# ---------------------------------------------------------------- loopback fakes

class HttpFake:
    """A loopback HTTP server whose answers the flow decides: `routes` maps
    (method, path prefix) to a function(request) -> (status, body bytes or dict).
    It can be stopped and started again on the same port, like a server that goes down.
    `delay` makes it a slow server: seconds to wait before each answer, or a
    function(request) -> seconds; each request records when it arrived ("at") and when
    its answer went out ("answered"), by time.monotonic()."""

    def __init__(self, delay=0):
        self.delay = delay
        self.routes = {}
        self.requests = []
        self._connections = set()
        self.port = 0
        self._server = None
        self.start()

    def start(self):
        fake = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *a):
                pass

            def setup(self):
                super().setup()
                fake._connections.add(self.connection)

            def finish(self):
                fake._connections.discard(self.connection)
                super().finish()

            def _answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                req = {"method": self.command, "path": self.path, "headers": dict(self.headers),
                       "body": body, "at": time.monotonic(), "answered": None}
                fake.requests.append(req)
                delay = fake.delay(req) if callable(fake.delay) else fake.delay
                if delay:
                    time.sleep(delay)
                status, payload = 404, b""
                for (method, prefix), fn in list(fake.routes.items()):
                    if method == self.command and self.path.startswith(prefix):
                        status, payload = fn(req)
                        break
                if isinstance(payload, (dict, list)):
                    payload = json.dumps(payload).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(payload)))
                self.end_headers()
                if payload:
                    self.wfile.write(payload)
                req["answered"] = time.monotonic()

            do_GET = do_POST = do_HEAD = _answer

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            allow_reuse_address = True
            daemon_threads = True

        self._server = Server(("127.0.0.1", self.port), Handler)
        self.port = self._server.server_address[1]
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def stop(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None
        # A server that goes down takes its kept-alive connections with it.
        for c in list(self._connections):
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self._connections.clear()

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port

    def count(self, method, prefix):
        return sum(1 for r in self.requests if r["method"] == method
                   and r["path"].startswith(prefix))


class PairingFake:
    """The pairing service's WebSocket endpoint: answers each connection with a code and
    pushes the pairing data when the flow says the store confirmed it."""

    def __init__(self, codigo="K7Q2XP"):
        self.codigo = codigo
        # Connections still to drop before the handshake, as a service that is restarting.
        self.refuse = 0
        self.paths = []
        self.clients = []
        self._sock = socket.socket()
        self._sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._sock.bind(("127.0.0.1", 0))
        self._sock.listen(8)
        self.port = self._sock.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    @property
    def url(self):
        return "ws://127.0.0.1:%d/api/v1" % self.port

    def _accept(self):
        while True:
            try:
                conn, _ = self._sock.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        if self.refuse > 0:
            self.refuse -= 1
            conn.close()
            return
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
        head = data.split(b"\r\n\r\n")[0].decode()
        lines = head.split("\r\n")
        self.paths.append(lines[0].split(" ")[1])
        headers = {k.strip().lower(): v.strip() for k, v in
                   (l.split(":", 1) for l in lines[1:] if ":" in l)}
        accept = base64.b64encode(hashlib.sha1(
            (headers.get("sec-websocket-key", "") +
             "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
        conn.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: %s\r\n\r\n" % accept).encode())
        self.clients.append(conn)
        self._send_code(conn)
        try:
            while True:
                msg = self._read_frame(conn)
                if msg is None:
                    break
                if b"codigo-expirado" in msg:
                    self._send_code(conn)
        except OSError:
            pass

    def _send_code(self, conn):
        expira = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(time.time() + 300))
        self.send(conn, {"evento": "codigo",
                         "data": {"codigo": self.codigo, "dataExpiracao": expira}})

    @staticmethod
    def _recv_exact(conn, n):
        buf = b""
        while len(buf) < n:
            chunk = conn.recv(n - len(buf))
            if not chunk:
                return None
            buf += chunk
        return buf

    def _read_frame(self, conn):
        head = self._recv_exact(conn, 2)
        if head is None:
            return None
        opcode, length = head[0] & 0x0F, head[1] & 0x7F
        if length == 126:
            length = struct.unpack(">H", self._recv_exact(conn, 2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self._recv_exact(conn, 8))[0]
        mask = self._recv_exact(conn, 4) if head[1] & 0x80 else b"\0\0\0\0"
        payload = bytearray(self._recv_exact(conn, length) or b"")
        for i in range(len(payload)):
            payload[i] ^= mask[i % 4]
        if opcode == 8:
            return None
        return bytes(payload)

    @staticmethod
    def send(conn, obj):
        payload = json.dumps(obj).encode()
        if len(payload) < 126:
            head = struct.pack(">BB", 0x81, len(payload))
        else:
            head = struct.pack(">BBH", 0x81, 126, len(payload))
        conn.sendall(head + payload)

    def push_pairing(self, dados):
        if not self.clients:
            raise Failure("no kiosk connected to the pairing service")
        self.send(self.clients[-1], {"evento": "vinculacao", "data": dados})

    def drop(self):
        """The service goes away with a kiosk connected: its last connection ends."""
        if not self.clients:
            raise Failure("no kiosk connected to the pairing service")
        conn = self.clients[-1]
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.close()

    def close(self):
        self._sock.close()


class CpuLoad:
    """Both (every) CPU cores kept busy at the kiosk's own priority, as on a store PC that
    decodes pictures, installs an update or scans for viruses while the kiosk works. Each
    busy loop ends by itself after `seconds` and with the harness that started it, so a
    flow killed half-way leaves none behind; close() ends them at once."""

    LOOP = ("import ctypes, os, sys, time\n"
            "ctypes.CDLL(None).prctl(1, 9)  # PR_SET_PDEATHSIG: SIGKILL\n"
            "if os.getppid() != int(sys.argv[2]):\n"
            "    sys.exit(0)\n"
            "end = time.monotonic() + float(sys.argv[1])\n"
            "while time.monotonic() < end:\n"
            "    pass\n")

    def __init__(self, workers=None, seconds=900):
        self.procs = []
        for _ in range(workers or os.cpu_count() or 2):
            self.procs.append(subprocess.Popen(
                [sys.executable, "-c", self.LOOP, str(seconds), str(os.getpid())],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        log("CPU load: %d busy loops" % len(self.procs))

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
        self.procs = []


# ---------------------------------------------------------------- the kiosk

class Kiosk:
    def __init__(self, display, binary, workdir, env=None, name="kiosk"):
        self.display = display
        self.workdir = workdir
        self.name = name
        self.state_path = os.path.join(workdir, "state.json")
        self.log_path = os.path.join(workdir, name + ".log")
        home = os.path.join(workdir, "home")
        os.makedirs(home, exist_ok=True)
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        full_env = {k: v for k, v in display.env.items()
                    if not k.startswith(("TARVIO_", "QT_"))}
        full_env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "QT_QPA_PLATFORM": "xcb",
            "LC_ALL": "C.UTF-8",
            "TZ": "America/Sao_Paulo",
            "TARVIO_DATA_DIR": os.path.join(workdir, "data"),
            "TARVIO_STATE_DUMP": self.state_path,
        })
        # The build's choices (the sanitizer build's speech engines and scene graph) go to
        # the kiosk.
        for name in ("TARVIO_SPEECH_ENGINES", "QT_QUICK_BACKEND"):
            if name in os.environ:
                full_env[name] = os.environ[name]
        full_env.update(env or {})
        self.env = full_env
        self.binary = binary
        self.proc = None

    def start(self):
        if os.path.exists(self.state_path):
            os.remove(self.state_path)
        self._log = open(self.log_path, "ab")
        log("starting", self.binary)
        self.proc = subprocess.Popen([self.binary], cwd=self.workdir, env=self.env,
                                     stdout=self._log, stderr=subprocess.STDOUT)
        self.wait(lambda s: s.get("window", {}).get("visibility") not in (None, "hidden"),
                  "the kiosk window to show", timeout=60)
        self.check_first_frame()
        # Qt maps helper windows while the main one appears; a search that trips over
        # one of them going away is simply made again.
        for attempt in range(50):
            try:
                self.window = self.display.xdotool("search", "--sync", "--onlyvisible",
                                                   "--name", "^Tarvio$").split()[0]
                return self
            except Failure:
                if attempt == 49:
                    raise
                time.sleep(0.2)

    def check_first_frame(self):
        """Full screen from the first frame, whichever screen comes first (pairing, the
        database's explanation, the splash), unless started windowed."""
        if self.env.get("TARVIO_WINDOWED"):
            return
        f = self.wait(lambda s: s.get("firstFrame"), "the first frame")["firstFrame"]
        # The whole screen without decorations; a Wayland compositor may confirm the
        # full-screen state itself a moment later.
        if (f["width"], f["height"]) != (f["screenWidth"], f["screenHeight"]) or f["frame"]:
            raise Failure("the first frame was not drawn full screen: %s" % f)
        self.wait(lambda s: s["window"]["visibility"] == "fullscreen", "full screen")

    # -- reading the screen
    def state(self):
        for _ in range(20):
            try:
                with open(self.state_path) as f:
                    return json.load(f)
            except (OSError, ValueError):
                time.sleep(0.05)
        return {}

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure("the kiosk ended (status %s); see %s" % (self.proc.returncode,
                                                                  self.log_path))

    def wait(self, predicate, what, timeout=20):
        deadline = time.time() + timeout
        last = {}
        while time.time() < deadline:
            self.alive()
            last = self.state()
            try:
                if last and predicate(last):
                    return last
            except (KeyError, IndexError, TypeError):
                pass
            time.sleep(0.1)
        shot = os.path.join(self.workdir, "failure.png")
        self.display.screenshot(shot)
        raise Failure("timed out waiting for %s\n  top=%s focus=%s popups=%s\n  texts=%s\n"
                      "  screenshot: %s" % (what, top_page(last), last.get("focus"),
                                            last.get("popups"), texts(last)[:40], shot))

    def wait_text(self, text, timeout=20, page=None):
        return self.wait(lambda s: has_text(s, text, page), '"%s" on screen' % text, timeout)

    def wait_no_text(self, text, timeout=20):
        return self.wait(lambda s: not has_text(s, text), '"%s" to go' % text, timeout)

    def wait_top(self, path, timeout=20):
        """The screen on top, settled (its entry transition over, the pages it replaced
        gone) and holding the keyboard focus."""
        return self.wait(lambda s: top_page(s) == path and focus_page(s) == path
                         and settled(s), "%s on top with the keyboard focus" % path, timeout)

    # -- input, only through the X server
    def type(self, text):
        self.display.xdotool("type", "--delay", 40, text)

    def key(self, *keys):
        self.display.xdotool("key", "--delay", 60, *keys)

    def scan(self, code):
        """A keyboard-wedge scanner: the characters, then Enter."""
        self.type(code)
        self.key("Return")

    def click(self, x, y):
        self.display.xdotool("mousemove", "--window", self.window, int(x), int(y), "click", 1)

    def long_press(self, x=None, y=None, seconds=1.5):
        s = self.state()
        x = s["window"]["width"] // 2 if x is None else x
        y = s["window"]["height"] // 3 if y is None else y
        self.display.xdotool("mousemove", "--window", self.window, int(x), int(y))
        self.display.xdotool("mousedown", 1)
        time.sleep(seconds)
        self.display.xdotool("mouseup", 1)

    def click_named(self, name, timeout=15):
        s = self.wait(lambda s: find_named(s, name) is not None, "item %s" % name, timeout)
        r = find_named(s, name)
        check_touch_target(r, name)
        self.click(r["x"] + r["w"] / 2, r["y"] + r["h"] / 2)

    def click_named_until(self, name, predicate, what, tries=5):
        """Clicks and waits for the click's effect; a window that the window manager is
        still placing may miss the first click."""
        for attempt in range(tries):
            self.click_named(name)
            try:
                return self.wait(predicate, what, timeout=4)
            except Failure:
                if attempt == tries - 1:
                    raise

    def click_text(self, text, timeout=15, page=None):
        s = self.wait(lambda s: find_text(s, text, page) is not None, '"%s"' % text, timeout)
        r = find_text(s, text, page)
        check_touch_target(r, '"%s"' % text)
        self.click(r["x"] + r["w"] / 2, r["y"] + r["h"] / 2)

    def screenshot(self, name):
        path = os.path.join(self.workdir, name + ".png")
        self.display.screenshot(path)
        return path

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "_log", None):
            self._log.close()
        self.check_sanitizers()

    def check_sanitizers(self):
        try:
            with open(self.log_path, errors="replace") as f:
                out = f.read()
        except OSError:
            return
        for mark in SANITIZER_MARKS:
            if mark in out:
                i = out.index(mark)
                raise Failure("sanitizer report in %s:\n%s" % (self.log_path,
                                                              out[max(0, i - 200):i + 3000]))


# ---------------------------------------------------------------- reading the state

def live_pages(s):
    return [p for p in s.get("pages", []) if not p.get("closing")]


def top_page(s):
    pages = live_pages(s)
    return pages[-1]["path"] if pages else None


def settled(s):
    pages = s.get("pages", [])
    return bool(pages) and all(not p.get("closing") and p["opacity"] > 0.99 for p in pages)


def focus_page(s):
    return s.get("focus", {}).get("page")


def texts(s, page=None):
    return [t["text"] for t in s.get("texts", []) if page is None or t["page"] == page]


def has_text(s, text, page=None):
    return any(text in t for t in texts(s, page))


def find_text(s, text, page=None):
    for t in s.get("texts", []):
        if t["text"] == text and (page is None or t["page"] == page) and t["w"] > 0:
            return t
    return None


# The smallest control a finger can be asked to hit.
MIN_TOUCH = 44


def check_touch_target(item, what):
    """Whatever a flow presses must be a finger's size: the control the press reaches
    (the item itself, or the button or field around a text) at least MIN_TOUCH pixels each
    way."""
    control = item.get("control") or item
    if control["w"] < MIN_TOUCH or control["h"] < MIN_TOUCH:
        raise Failure("%s is a %dx%d target, smaller than %d px" % (
            what, control["w"], control["h"], MIN_TOUCH))


def count_named(s, name):
    return sum(1 for t in s.get("named", []) if t["name"] == name and t["w"] > 0)


def find_named(s, name):
    found = None
    for t in s.get("named", []):
        if t["name"] == name and t["w"] > 0:
            found = t
    return found


# ---------------------------------------------------------------- running a flow

class Context:
    """What a flow gets: a display, a private working directory, the fakes, and the
    kiosk built from them."""

    # What kiosk() makes; session.py makes cage sessions of the package instead.
    kiosk_class = Kiosk

    def __init__(self, binary, size="1920x1080", cpu_load=False, wm=True, resizable=False):
        self.binary = binary
        self.wm = wm
        self.resizable = resizable
        self.workdir = tempfile.mkdtemp(prefix="tarvio-acc-")
        # Started first: the whole flow, start-up included, runs on a busy machine.
        self.load = CpuLoad() if cpu_load else None
        self.display = self.make_display(size)
        # Internet probes and usage events answer on loopback.
        self.web = HttpFake()
        self.web.routes[("GET", "/")] = lambda r: (200, b"")
        self.web.routes[("HEAD", "/")] = lambda r: (200, b"")
        self.web.routes[("POST", "/Main/Inserir")] = lambda r: (200, {})
        self.kiosks = []
        self.closers = [self.web.stop, self.display.close]

    def env(self, **extra):
        e = {"TARVIO_REACHABILITY_URLS": self.web.url + "/",
             "TARVIO_ANALYTICS_URL": self.web.url,
             "TARVIO_ANALYTICS_KEY": "acceptance-key"}
        e.update(extra)
        return e

    def make_display(self, size):
        return Display(size, wm=self.wm, resizable=self.resizable)

    def kiosk(self, **env):
        k = self.kiosk_class(self.display, self.binary, self.workdir, self.env(**env),
                             name="kiosk%d" % len(self.kiosks))
        self.kiosks.append(k)
        return k

    def close(self, ok):
        errors = []
        if self.load:
            self.load.close()
        for k in self.kiosks:
            try:
                k.stop()
            except Failure as e:
                errors.append(str(e))
        for c in self.closers:
            try:
                c()
            except Exception as e:  # noqa: BLE001 - closing must go on
                errors.append(repr(e))
        if ok and not errors and not os.environ.get("TARVIO_ACCEPTANCE_KEEP"):
            shutil.rmtree(self.workdir, ignore_errors=True)
        else:
            log("kept", self.workdir)
        if errors:
            raise Failure("\n".join(errors))


def main(flows):
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("flow", choices=sorted(flows))
    parser.add_argument("--kiosk", required=True)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--no-wm", action="store_true",
                        help="no window manager on the display")
    parser.add_argument("--resizable", action="store_true",
                        help="a display whose resolution the flow changes")
    parser.add_argument("--cpu-load", action="store_true",
                        help="keep every CPU core busy while the flow runs")
    args = parser.parse_args()
    # TARVIO_ACCEPTANCE_LOAD=0 or 1 overrides what the build chose.
    load = os.environ.get("TARVIO_ACCEPTANCE_LOAD")
    cpu_load = args.cpu_load if load in (None, "") else load != "0"
    ctx = Context(args.kiosk, args.size, cpu_load, wm=not args.no_wm,
                  resizable=args.resizable)
    ok = False
    try:
        flows[args.flow](ctx)
        ok = True
    finally:
        try:
            ctx.close(ok)
        except Failure as e:
            print("FAIL:", e, file=sys.stderr)
            sys.exit(1)
    print("passed:", args.flow)
