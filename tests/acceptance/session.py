"""The flows inside the session a store PC runs: the Debian package's files unpacked
(dpkg -x), the service unit's own ExecStart (cage, the kiosk as its Wayland client) started
on the suite's Xvfb through wlroots' X11 backend, input only through xdotool into cage's
window, and the unit's ExecStop to end it. A flow that passes under openbox but not here
would not pass in a store.

    python3 session.py FLOW --build build [--size 1920x1080]

The package is the newest build/tarvio_*.deb (`cmake --build build --target package`);
without one newer than the kiosk binary the flow is skipped (exit 77).

FLOW is any flow of flows.py or one of this file's own (data_dir). As root (CI), the
session runs as the unprivileged user nobody, as the unit runs it as tarvio: cage refuses
root, and permissions are what a store PC has.
"""

import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flows  # noqa: E402
from harness import (Context, Display, Failure, Kiosk, find_named, has_text,  # noqa: E402
                     log)

UNIT = "usr/lib/systemd/system/tarvio.service"
# The user the session runs as when the suite runs as root.
SESSION_UID = SESSION_GID = 65534
ABORT_MARKS = ("Assertion", "Aborted", "core dumped", "Segmentation fault")


class Package:
    """The package's files unpacked into a fresh folder, and its unit's command lines."""

    def __init__(self, deb):
        self.deb = deb
        self.root = tempfile.mkdtemp(prefix="tarvio-session-root-")
        subprocess.run(["dpkg-deb", "-x", deb, self.root], check=True)
        os.chmod(self.root, 0o755)
        with open(os.path.join(self.root, UNIT)) as f:
            self.unit = f.read()
        self.exec_start = self._command("ExecStart")
        self.exec_stop = self._command("ExecStop")
        self.environment = {}
        for line in re.findall(r"^Environment=(.*)$", self.unit, re.M):
            for assignment in shlex.split(line):
                name, _, value = assignment.partition("=")
                self.environment[name] = value
        for name in ("StateDirectory", "RuntimeDirectory"):
            if not re.search(r"^%s=tarvio$" % name, self.unit, re.M):
                raise Failure("the unit no longer says %s=tarvio; this suite maps "
                              "/var/lib/tarvio and /run/tarvio from it" % name)

    def _command(self, key):
        lines = re.findall(r"^%s=(.*)$" % key, self.unit, re.M)
        if len(lines) != 1:
            raise Failure("the unit has %d %s= lines" % (len(lines), key))
        return shlex.split(lines[0].lstrip("-+!@:"))

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class SessionDisplay(Display):
    """Xvfb alone: the screen of the store PC, with nothing managing its windows. cage's
    window is sized to the screen as a monitor's size would set it."""

    def __init__(self, size="1920x1080"):
        self.size = size
        self.wm = None
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise Failure("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        deadline = time.time() + 20
        while subprocess.run(["xdotool", "getmouselocation"], env=self.env,
                             capture_output=True).returncode != 0:
            if time.time() > deadline:
                raise Failure("Xvfb did not answer")
            time.sleep(0.1)

    def top_windows(self):
        """The mapped top-level windows (cage's has no name to search by)."""
        out = subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible",
                              "--name", ""], env=self.env, capture_output=True,
                             text=True).stdout.split()
        return [w for w in out if w != self.root_window()]

    def root_window(self):
        if not hasattr(self, "_root"):
            out = subprocess.run(["xwininfo", "-root"], env=self.env, capture_output=True,
                                 text=True).stdout
            m = re.search(r"Window id: (0x[0-9a-f]+)", out)
            self._root = str(int(m.group(1), 16)) if m else ""
        return self._root


class SessionKiosk(Kiosk):
    """cage with the kiosk inside, started from the unit's ExecStart as systemd would,
    with the unit's environment; /var/lib/tarvio and /run/tarvio are this run's folders.
    A flow may point `data` elsewhere (a file, someone else's folder) and clear
    `prepare_data` to leave it as it is."""

    def __init__(self, display, package, workdir, env=None, name="kiosk"):
        super().__init__(display, os.path.join(package.root, "usr/bin/tarvio"), workdir,
                         env, name)
        self.package = package
        # Written by the kiosk, so in a folder of the session's user.
        self.state_dir = os.path.join(workdir, "state-" + name)
        self.state_path = os.path.join(self.state_dir, "state.json")
        self.env["TARVIO_STATE_DUMP"] = self.state_path
        self.data = self.env["TARVIO_DATA_DIR"]
        self.prepare_data = True
        self.runtime = os.path.join(workdir, "run-" + name)
        self.as_user = os.geteuid() == 0
        self.extra_env = dict(env or {})

    def _map(self, text):
        for store, here in (("/var/lib/tarvio", self.data), ("/run/tarvio", self.runtime),
                            ("/usr/bin/tarvio", os.path.join(self.package.root,
                                                             "usr/bin/tarvio")),
                            ("/usr/lib/tarvio/", os.path.join(self.package.root,
                                                              "usr/lib/tarvio/"))):
            text = text.replace(store, here)
        return text

    def _session_env(self):
        # The unit's environment over the suite's; cage needs the X display for its window
        # and hands its client a Wayland one.
        # The session draws as the unit has it: the kiosk chooses (here Mesa draws OpenGL
        # with the CPU, so the software scene graph).
        env = {k: v for k, v in self.env.items()
               if k not in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                            "QT_QUICK_BACKEND")}
        for k, v in self.package.environment.items():
            env[k] = self._map(v)
        env.update({
            "TARVIO_DATA_DIR": self.data,
            "WLR_BACKENDS": "x11",
            # Xvfb has no DRI3: wlroots draws with the CPU.
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "XDG_RUNTIME_DIR": self.runtime,
            "USER": "tarvio",
        })
        env.update(self.extra_env)
        return env

    def _prefix(self):
        if not self.as_user:
            return []
        return ["setpriv", "--reuid=%d" % SESSION_UID, "--regid=%d" % SESSION_GID,
                "--clear-groups", "--"]

    def _own(self, path):
        if not self.as_user:
            return
        for dirpath, _, filenames in os.walk(path):
            os.chown(dirpath, SESSION_UID, SESSION_GID)
            for f in filenames:
                os.chown(os.path.join(dirpath, f), SESSION_UID, SESSION_GID)

    def start(self):
        if os.path.exists(self.state_path):
            os.remove(self.state_path)
        # As systemd makes them: the state and runtime directories, 0700, the user's own.
        os.chmod(self.workdir, 0o755)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.makedirs(self.state_dir, exist_ok=True)
        self._own(self.runtime)
        self._own(self.state_dir)
        if self.prepare_data:
            os.makedirs(self.data, mode=0o700, exist_ok=True)
            self._own(self.data)
        env = self._session_env()
        command = self._prefix() + [self._map(a) for a in self.package.exec_start]
        # The sanitizer build's libraries for the kiosk alone: cage is not built with the
        # sanitizers and must not get its runtime.
        preload = os.environ.get("TARVIO_SESSION_KIOSK_PRELOAD")
        if preload:
            kiosk = command.index(self._map("/usr/bin/tarvio"))
            command[kiosk:kiosk] = ["/usr/bin/env", "LD_PRELOAD=" + preload]
        self._log = open(self.log_path, "ab")
        log("starting the session:", " ".join(command))
        self.proc = subprocess.Popen(command, cwd=self.workdir, env=env,
                                     stdout=self._log, stderr=subprocess.STDOUT)
        # cage's window on the X display: sized to the screen, with the keyboard.
        deadline = time.time() + 60
        while True:
            self.alive()
            windows = self.display.top_windows()
            if windows:
                self.window = windows[0]
                break
            if time.time() > deadline:
                raise Failure("cage's window did not appear; see %s" % self.log_path)
            time.sleep(0.05)
        width, height = self.display.size.split("x")
        self.display.xdotool("windowsize", self.window, width, height)
        self.display.xdotool("windowmove", self.window, 0, 0)
        self.display.xdotool("mousemove", "--window", self.window, 1, 1)
        self.display.xdotool("windowfocus", self.window)
        self.wait(lambda s: s["window"]["visibility"] not in (None, "hidden")
                  and s["window"]["width"] == int(width)
                  and s["window"]["height"] == int(height),
                  "the kiosk to fill cage's %sx%s output" % (width, height), timeout=60)
        # Never a window with a title bar first.
        self.check_first_frame()
        self.check_drawing()
        return self

    def check_drawing(self):
        """Where Mesa draws OpenGL with the CPU (this suite's Xvfb has no GPU) the kiosk
        draws with the software scene graph in the session too."""
        api = self.wait(lambda s: s["window"].get("graphicsApi") not in (None, "unknown"),
                        "the scene graph to start")["window"]["graphicsApi"]
        with open(self.log_path, errors="replace") as f:
            by_cpu = "OpenGL desenhado pelo processador" in f.read()
        log("the session draws with:", api, "(OpenGL by the CPU)" if by_cpu else "")
        if by_cpu and api != "software":
            raise Failure("OpenGL is drawn by the CPU but the session draws with %s" % api)

    # wlroots' X11 backend opens cage's output at this size; the suite then sizes cage's
    # window to the screen, which a store's monitor never does after start-up.
    X11_OUTPUT_AT_START = (1024, 768)

    def check_first_frame(self):
        """No decorations on the first frame, which fills cage's output: the screen's size,
        or the output's size before the suite resized it when the kiosk drew in between
        (a busy machine)."""
        f = self.wait(lambda s: s.get("firstFrame"), "the first frame")["firstFrame"]
        size = (f["width"], f["height"])
        if f["frame"] or size not in ((f["screenWidth"], f["screenHeight"]),
                                      self.X11_OUTPUT_AT_START):
            raise Failure("the first frame was not drawn full screen: %s" % f)
        self.wait(lambda s: s["window"]["visibility"] == "fullscreen", "full screen")

    def stop(self):
        """The unit's ExecStop, with MAINPID, as systemd runs it; cage must then end on
        its own, status 0, without an abort."""
        status = None
        if self.proc and self.proc.poll() is None:
            env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "MAINPID": str(self.proc.pid)}
            stop = self._prefix() + [self._map(a) for a in self.package.exec_stop]
            r = subprocess.run(stop, env=env, capture_output=True, text=True, timeout=60)
            try:
                status = self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
                status = "still running after ExecStop (%s%s)" % (r.stdout, r.stderr)
        if getattr(self, "_log", None):
            self._log.close()
        self.check_sanitizers()
        with open(self.log_path, errors="replace") as f:
            out = f.read()
        for mark in ABORT_MARKS:
            if mark in out:
                raise Failure("the session ended with %r; see %s" % (mark, self.log_path))
        if status is not None and status != 0:
            raise Failure("the session's stop left cage with status %s; see %s"
                          % (status, self.log_path))
        if status is not None:
            log("the session stopped cleanly (cage status 0)")


class SessionContext(Context):
    """A flow's context whose kiosks are sessions of the unpacked package."""

    kiosk_class = SessionKiosk

    def __init__(self, deb, size="1920x1080"):
        self.package = Package(deb)
        super().__init__(self.package, size)
        self.closers.append(self.package.close)

    def make_display(self, size):
        return SessionDisplay(size)


# ---------------------------------------------------------------- flows of the session

def flow_data_dir(ctx):
    """What a technician meets when the data folder or the settings file is wrong, with
    the permissions of the user the unit runs as: a data folder that is a file and one the
    user cannot write, and a database file the user may not read, each get their own
    explanation without the "move aside" way out, and once fixed "Tentar de novo" opens the
    pairing screen; a system
    settings file the user cannot read is named when the pairing service's address is
    missing, and a settings file of the kiosk's own user is ignored."""
    if os.geteuid() != 0:
        log("skip: the permission cases need the suite to run as root")
        return
    # A file where the data folder should be.
    k = ctx.kiosk()
    k.data = os.path.join(ctx.workdir, "dados-arquivo")
    k.prepare_data = False
    with open(k.data, "w") as f:
        f.write("não é uma pasta\n")
    k.start()
    folder_explained(k, k.data + "/databases", "um dos nomes do caminho é um arquivo")
    k.stop()

    # A folder the user may not write: root's, 0755.
    k = ctx.kiosk()
    k.data = os.path.join(ctx.workdir, "dados-do-root")
    k.prepare_data = False
    os.makedirs(k.data, mode=0o755)
    os.chmod(k.data, 0o755)
    k.start()
    folder_explained(k, k.data + "/databases", "não tem permissão")
    # The technician fixes it; the kiosk tries again without a restart.
    os.chown(k.data, SESSION_UID, SESSION_GID)
    k.click_named_until("tentarBanco", lambda s: not has_text(s, "pasta de dados"),
                        "the explanation to go")
    k.wait_top(flows.PAREAMENTO, timeout=60)
    k.wait(lambda s: s["window"]["visibility"] == "fullscreen",
           "the pairing screen full screen")
    # What the kiosk made is its user's alone.
    for path, mode in ((k.data + "/databases", 0o700),
                       (k.data + "/databases/ombrel.db", 0o600)):
        got = os.stat(path).st_mode & 0o777
        if got != mode:
            raise Failure("%s has mode %o, not %o" % (path, got, mode))
    k.stop()

    # A database the user may not read: root's, 0600, in the user's own folder. Not
    # damaged, so nothing is offered that would move it.
    k = ctx.kiosk()
    db = os.path.join(k.data, "databases", "ombrel.db")
    os.makedirs(os.path.dirname(db))
    shutil.copy(os.path.join(ctx.workdir, "dados-do-root", "databases", "ombrel.db"), db)
    os.chmod(db, 0o600)
    k._own(k.data)
    os.chown(db, 0, 0)
    k.prepare_data = False
    k.start()
    k.wait_text("Sem permissão para usar o banco de dados do Tarvio", timeout=60)
    k.wait_text(db)
    s = k.state()
    if find_named(s, "moverBanco") is not None:
        raise Failure("a file the user may not read is offered the move aside")
    k.screenshot("banco-sem-permissao")
    os.chown(db, SESSION_UID, SESSION_GID)
    k.click_named_until("tentarBanco", lambda s: not has_text(s, "Sem permissão"),
                        "the explanation to go")
    k.wait_top(flows.PAREAMENTO, timeout=60)
    k.stop()

    # The system settings file the user cannot read.
    ini = os.path.join(ctx.workdir, "etc-tarvio.ini")
    with open(ini, "w") as f:
        f.write("pairing_url=ws://127.0.0.1:9/api/v1\npairing_key=acc\n")
    os.chmod(ini, 0o640)
    k = ctx.kiosk(TARVIO_SYSTEM_INI=ini)
    # A settings file of the kiosk's own user, which anything running as that user could
    # write: the session ignores it (it would re-address the pairing) and says so.
    user_ini = os.path.join(k.data, ".config", "Tarvio", "Tarvio", "tarvio.ini")
    os.makedirs(os.path.dirname(user_ini), mode=0o700)
    with open(user_ini, "w") as f:
        f.write("pairing_url=ws://127.0.0.1:9/outro/api/v1\npairing_key=outra\n")
    k.start()
    k.wait_top(flows.PAREAMENTO, timeout=60)
    k.type(flows.STORE_DOCUMENT)
    k.key("Return")
    k.wait(lambda s: find_named(s, "ok") is not None, "the error dialog")
    k.wait_text(ini, page="overlay")
    k.wait_text("não tem permissão para lê-lo", page="overlay")
    k.screenshot("configuracao-ilegivel")
    k.click_named("ok")
    k.wait_top(flows.PAREAMENTO)
    k.stop()
    with open(k.log_path, errors="replace") as f:
        text = f.read()
    if ini not in text:
        raise Failure("the unreadable settings file is not named in the log")
    if not re.search(re.escape(user_ini) + r" é ignorado na sessão da loja", text):
        raise Failure("the ignored per-user settings file is not named in the log")


def folder_explained(k, folder, reason):
    k.wait_text("Não foi possível usar a pasta de dados do Tarvio", timeout=60)
    k.wait_text(folder)
    k.wait_text(reason)
    s = k.state()
    if find_named(s, "moverBanco") is not None:
        raise Failure("a folder that cannot be used is offered the move aside")
    if find_named(s, "tentarBanco") is None:
        raise Failure("no way to try again")
    if s["window"]["visibility"] != "fullscreen":
        raise Failure("the explanation is not full screen")
    k.screenshot("pasta-" + os.path.basename(k.data))


SESSION_FLOWS = dict(flows.FLOWS, data_dir=flow_data_dir)


def newest_package(build):
    debs = sorted(glob.glob(os.path.join(build, "tarvio_*.deb")), key=os.path.getmtime)
    binary = os.path.join(build, "src", "tarvio")
    if not debs:
        return None, "no package in %s" % build
    if os.path.exists(binary) and os.path.getmtime(debs[-1]) < os.path.getmtime(binary):
        return None, "%s is older than %s" % (debs[-1], binary)
    return debs[-1], None


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("flow", choices=sorted(SESSION_FLOWS))
    parser.add_argument("--build", required=True)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    deb, why = newest_package(args.build)
    if not deb:
        print("SKIP: %s; make it with: cmake --build %s --target package" % (why, args.build))
        return 77
    log("package:", deb)
    ctx = SessionContext(deb, args.size)
    ok = False
    try:
        SESSION_FLOWS[args.flow](ctx)
        ok = True
    finally:
        try:
            ctx.close(ok)
        except Failure as e:
            print("FAIL:", e, file=sys.stderr)
            return 1
    print("passed in the session:", args.flow)
    return 0


if __name__ == "__main__":
    sys.exit(main())
