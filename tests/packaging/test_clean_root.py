"""The package on a clean Debian 12, as a store's technician meets it: a minimal root made
by debootstrap from Debian's archive, `apt-get install ./tarvio_<version>_<arch>.deb` inside
it (Depends and Recommends resolved by apt, as on a store PC), and then the service unit's
own command line (cage with the kiosk inside) started as the user tarvio, headless, until
the kiosk tells systemd's notification socket that it drew its first frame. It then stops
the session the way the unit does (ExecStop) and checks that cage ended on its own, status
0, without the abort of cage 0.1.4 on SIGTERM.

    test_clean_root.py BUILD_DIR

Needs root (debootstrap, chroot, mounts) and Debian's archive. TARVIO_CLEAN_ROOT_KEEP=1
keeps a failed run's root and booted container for a look. The clean root is made once
and kept as a tar file in TARVIO_ROOT_CACHE (default /var/cache/tarvio-tests), with apt's
downloads beside it, so later runs only unpack it; a cache older than 30 days is made
again. Skipped (exit 77) without root, or without a package newer than the kiosk binary.
"""

import fcntl
import glob
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
MIRROR = os.environ.get("TARVIO_DEBIAN_MIRROR", "http://deb.debian.org/debian")
SECURITY = os.environ.get("TARVIO_DEBIAN_SECURITY", "http://deb.debian.org/debian-security")
CACHE = os.environ.get("TARVIO_ROOT_CACHE", "/var/cache/tarvio-tests")
MAX_AGE_DAYS = 30
# Leaves a failed run's root (and its container) for a look; a developer's switch.
KEEP = os.environ.get("TARVIO_CLEAN_ROOT_KEEP") == "1"
UNIT = "/usr/lib/systemd/system/tarvio.service"
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def log(*args):
    print(time.strftime("%H:%M:%S"), *args, flush=True)


def run(*args, **kw):
    kw.setdefault("capture_output", True)
    kw.setdefault("text", True)
    return subprocess.run(list(args), **kw)


class Root:
    """A clean root unpacked from the cache, with the file systems a chroot needs."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tarvio-clean-root-")
        # A root directory, which every user of the root passes through.
        os.chmod(self.path, 0o755)
        self.mounts = []

    def mount(self, *args, target):
        where = os.path.join(self.path, target.lstrip("/"))
        os.makedirs(where, exist_ok=True)
        r = run("mount", *args, where)
        if r.returncode != 0:
            raise RuntimeError("mount %s %s: %s" % (" ".join(args), where, r.stderr))
        self.mounts.append(where)

    def prepare(self, archives):
        self.mount("-t", "proc", "proc", target="/proc")
        self.mount("--bind", "/dev", target="/dev")
        self.mount("--bind", "/dev/pts", target="/dev/pts")
        self.mount("-t", "tmpfs", "-o", "mode=1777", "tmpfs", target="/dev/shm")
        # apt's downloads live in the cache, so a second run fetches nothing twice.
        self.mount("--bind", archives, target="/var/cache/apt/archives")
        shutil.copy("/etc/resolv.conf", os.path.join(self.path, "etc/resolv.conf"))

    def chroot(self, *args, user=None, env=None, **kw):
        command = ["chroot"]
        if user:
            command.append("--userspec=%s" % user)
        command += [self.path, "/usr/bin/env", "-i"]
        for k, v in (env or {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"}).items():
            command.append("%s=%s" % (k, v))
        return run(*command, *args, **kw)

    def processes(self):
        """Processes running inside this root (started by this test)."""
        found = []
        for d in glob.glob("/proc/[0-9]*"):
            try:
                if os.readlink(d + "/root") == self.path:
                    found.append(int(os.path.basename(d)))
            except OSError:
                pass
        return found

    def unmount(self):
        for where in reversed(self.mounts):
            run("umount", "-l", where)
        self.mounts = []

    def close(self):
        for pid in self.processes():
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        mounts = list(self.mounts)
        self.unmount()
        if all(run("mountpoint", "-q", m).returncode != 0 for m in mounts):
            shutil.rmtree(self.path, ignore_errors=True)


def cached_root(tar):
    """The tar of a debootstrap minbase root of bookworm with the archive's sources, made
    when missing or too old."""
    if os.path.exists(tar) and time.time() - os.path.getmtime(tar) < MAX_AGE_DAYS * 86400:
        return
    if not shutil.which("debootstrap"):
        raise RuntimeError("debootstrap is not installed (scripts/deps.sh installs it)")
    fresh = tempfile.mkdtemp(prefix="tarvio-debootstrap-")
    os.chmod(fresh, 0o755)
    try:
        t0 = time.time()
        r = run("debootstrap", "--variant=minbase", "bookworm", fresh, MIRROR)
        if r.returncode != 0:
            raise RuntimeError("debootstrap failed:\n" + (r.stdout + r.stderr)[-3000:])
        # A store PC installed from Debian's media gets updates and security fixes too.
        with open(os.path.join(fresh, "etc/apt/sources.list"), "w") as f:
            f.write("deb %s bookworm main\ndeb %s bookworm-updates main\n"
                    "deb %s bookworm-security main\n" % (MIRROR, MIRROR, SECURITY))
        run("rm", "-rf", os.path.join(fresh, "var/cache/apt/archives"))
        os.makedirs(os.path.join(fresh, "var/cache/apt/archives/partial"))
        r = run("tar", "-C", fresh, "-cf", tar + ".part", ".")
        if r.returncode != 0:
            raise RuntimeError("tar: " + r.stderr)
        os.replace(tar + ".part", tar)
        log("clean root made in %.0f s" % (time.time() - t0))
    finally:
        shutil.rmtree(fresh, ignore_errors=True)


def top_page(state):
    pages = [p for p in state.get("pages", []) if not p.get("closing")]
    return pages[-1]["path"] if pages else None


# What a container lacks for the unit as written: tty1 (cage runs headless there); and the
# state dump the test reads.
CONTAINER_DROPIN = """[Unit]
ConditionPathExists=
[Service]
TTYPath=
TTYReset=no
TTYVHangup=no
TTYVTDisallocate=no
StandardInput=null
UtmpIdentifier=
Environment=WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
Environment=TARVIO_STATE_DUMP=/run/tarvio/state.json
"""


class Booted:
    """The root booted by systemd in a container (systemd-nspawn), and commands run in it."""

    def __init__(self, root):
        self.root = root
        self.proc = None
        self.init = None

    def boot(self):
        if not shutil.which("systemd-nspawn") or not shutil.which("nsenter"):
            return "systemd-nspawn or nsenter is not installed"
        if not os.path.exists(os.path.join(self.root.path, "sbin/init")):
            return "the root has no init"
        self.log = open(os.path.join(self.root.path, "tmp/boot.log"), "w")
        self.proc = subprocess.Popen(
            ["systemd-nspawn", "--quiet", "-D", self.root.path, "--boot", "--register=no",
             "--keep-unit", "--machine=tarvio-clean-root"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 60
        while time.time() < deadline and self.proc.poll() is None:
            if not self.init:
                self.init = self.find_init()
            if self.init:
                r = self.run("systemctl", "is-system-running", "--wait")
                if r.stdout.strip() in ("running", "degraded"):
                    return None
            time.sleep(0.5)
        return "the container did not boot: " + open(self.log.name, errors="replace").read()[-2000:]

    def find_init(self):
        """The container's systemd: the first process of that name below systemd-nspawn."""
        parents = {}
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    line = f.read()
            except OSError:
                continue
            pid = int(line.split(" ", 1)[0])
            name = line[line.index("(") + 1:line.rindex(")")]
            parents[pid] = (int(line[line.rindex(")") + 2:].split()[1]), name)
        below = {self.proc.pid}
        for pid in sorted(parents):
            ppid, name = parents[pid]
            if ppid in below:
                below.add(pid)
                if name == "systemd":
                    return pid
        return None

    def run(self, *args, timeout=120):
        return run("nsenter", "-t", str(self.init), "-m", "-u", "-i", "-n", "-p", "-r", "-w",
                   "--", *args, timeout=timeout)

    def show(self, *props):
        r = self.run("systemctl", "show", "tarvio.service", *["-p" + p for p in props])
        return dict(line.split("=", 1) for line in r.stdout.splitlines() if "=" in line)

    def close(self):
        if self.proc and self.proc.poll() is None:
            if self.init:
                self.run("systemctl", "poweroff", timeout=30)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()


def under_systemd(root, uid, gid):
    """The unit itself under systemd in a container: its PAM session and its hardening do
    not stop the session, the kiosk shows the pairing screen full screen, a stop ends with
    result "success", cage's status 0 and no abort, and a frozen kiosk ends itself and is
    started again, without a core dump."""
    booted = Booted(root)
    # The container mounts its own /proc and /dev.
    root.unmount()
    try:
        why = booted.boot()
        if why:
            print("skip  the unit under systemd: " + why)
            return
        log("the clean root booted under systemd")
        dropin = os.path.join(root.path, "etc/systemd/system/tarvio.service.d")
        os.makedirs(dropin, exist_ok=True)
        with open(os.path.join(dropin, "container.conf"), "w") as f:
            f.write(CONTAINER_DROPIN)
        booted.run("systemctl", "daemon-reload")

        def journal():
            # The unit's own lines and the session's (cage, the kiosk) by their identifier.
            return "".join(booted.run("env", "LANG=C.UTF-8", "journalctl", match, "tarvio",
                                      "--no-pager", "-a", "-o", "cat").stdout
                           for match in ("-u", "-t"))

        def pairing_screen():
            dump = {}
            for _ in range(300):
                try:
                    dump = json.loads(booted.run("cat", "/run/tarvio/state.json").stdout)
                    if top_page(dump) == "/vinculacao/" and \
                            dump["window"]["visibility"] == "fullscreen":
                        return dump
                except (ValueError, KeyError):
                    pass
                time.sleep(0.2)
            return dump

        r = booted.run("systemctl", "start", "tarvio.service")
        state = booted.show("ActiveState", "SubState")
        check(r.returncode == 0 and state.get("ActiveState") == "active",
              "systemctl start tarvio: active (%s)%s" % (
                  state, "" if r.returncode == 0 else "\n" + r.stderr + journal()[-3000:]))
        if r.returncode != 0:
            return
        dump = pairing_screen()
        check(top_page(dump) == "/vinculacao/" and
              dump.get("window", {}).get("visibility") == "fullscreen",
              "under systemd, the pairing screen is open, full screen"
              + ("" if dump else ":\n" + journal()[-3000:]))
        # The display and the input devices reach cage through the logind session, not
        # through device groups: the session is registered and the kiosk holds no
        # supplementary group but its own.
        r = booted.run("loginctl", "list-sessions", "--no-legend")
        check(re.search(r"\btarvio\b", r.stdout) is not None,
              "the unit's session is registered with logind: %s" % r.stdout.strip())
        r = booted.run("sh", "-c", "for p in /proc/[0-9]*; do "
                       "[ \"$(cat $p/comm 2>/dev/null)\" = tarvio ] && "
                       "sed -n 's/^Groups:\\s*//p' $p/status; done")
        groups = r.stdout.split()
        check(groups != [] and all(g == str(gid) for g in groups),
              "the kiosk runs with no supplementary group but tarvio's (%s)" % groups)

        # Health changes reach the journal with fields of their own, under the kiosk's name.
        fields = ""
        for _ in range(50):
            fields = booted.run("env", "LANG=C.UTF-8", "journalctl", "-t", "tarvio",
                                "TARVIO_CAMPO=BANCO", "--no-pager", "-o",
                                "verbose").stdout
            if "TARVIO_VALOR=" in fields:
                break
            time.sleep(0.2)
        check("TARVIO_VALOR=" in fields,
              "journalctl -t tarvio finds the database's health entry with its fields"
              + ("" if fields else ":\n" + journal()[-2000:]))

        r = booted.run("systemctl", "stop", "tarvio.service")
        state = booted.show("ActiveState", "Result", "ExecMainStatus", "ExecMainCode")
        text = journal()
        check(r.returncode == 0 and state.get("Result") == "success"
              and state.get("ExecMainStatus") == "0",
              "systemctl stop tarvio: result success, cage status 0 (%s)" % state)
        check(not any(m in text for m in ("Assertion", "core dumped", "Aborted")),
              "no abort in the journal" + ("" if state.get("Result") == "success"
                                            else ":\n" + text[-3000:]))

        # A frozen UI: the kiosk ends itself, cage with it, and systemd starts both again.
        with open(os.path.join(dropin, "frozen.conf"), "w") as f:
            f.write("[Service]\nEnvironment=TARVIO_TEST_BLOCK_UI_AFTER_MS=4000 "
                    "TARVIO_WATCHDOG_SEC=3\n")
        booted.run("systemctl", "daemon-reload")
        booted.run("systemctl", "start", "tarvio.service")
        deadline = time.time() + 90
        state = {}
        while time.time() < deadline:
            state = booted.show("NRestarts", "ActiveState")
            if int(state.get("NRestarts", "0") or 0) >= 1:
                break
            time.sleep(1)
        text = journal()
        check(int(state.get("NRestarts", "0") or 0) >= 1 and
              "A interface está parada" in text,
              "a frozen kiosk ends itself and is started again (%s)%s"
              % (state, "" if "A interface está parada" in text else ":\n" + text[-3000:]))
        check("Assertion" not in text, "cage ends without an abort when the kiosk does")
        os.remove(os.path.join(dropin, "frozen.conf"))
        booted.run("systemctl", "daemon-reload")
        booted.run("systemctl", "stop", "tarvio.service")

        r = booted.run("systemd-analyze", "security", "tarvio.service")
        m = re.search(r"Overall exposure level for \S+: ([0-9.]+)", r.stdout)
        print("      systemd-analyze security, online: %s" % (m.group(1) if m else r.stderr))

        # Purging takes the kiosk's data with it.
        r = booted.run("env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "purge", "-y", "-q",
                       "tarvio", timeout=300)
        check(r.returncode == 0 and not os.path.exists(os.path.join(root.path, "var/lib/tarvio")),
              "apt-get purge tarvio removes /var/lib/tarvio"
              + ("" if r.returncode == 0 else ":\n" + r.stdout[-2000:] + r.stderr[-2000:]))
    finally:
        if KEEP and failures and booted.init:
            print("kept: the container's init is PID %d (nsenter -t %d -a)" % (booted.init,
                                                                              booted.init))
        else:
            booted.close()


def main():
    build = sys.argv[1]
    debs = sorted(glob.glob(os.path.join(build, "tarvio_*.deb")), key=os.path.getmtime)
    binary = os.path.join(build, "src", "tarvio")
    if not debs:
        print("SKIP: no package in %s; make it with: cmake --build %s --target package"
              % (build, build))
        return SKIP
    deb = debs[-1]
    if os.path.exists(binary) and os.path.getmtime(deb) < os.path.getmtime(binary):
        print("SKIP: %s is older than %s; make it again with: cmake --build %s --target "
              "package" % (deb, binary, build))
        return SKIP
    if os.geteuid() != 0:
        print("SKIP: the clean root needs root (debootstrap, chroot, mounts)")
        return SKIP
    # A sanitizer build's package is no store's package (it links the sanitizer runtimes,
    # and under them the session takes minutes): the plain build's package is the one
    # installed here.
    if os.path.exists(binary) and "libasan" in run("objdump", "-p", binary).stdout:
        print("SKIP: a sanitizer build; the clean root installs the plain build's package")
        return SKIP
    print("package:", deb)
    started = time.time()

    os.makedirs(os.path.join(CACHE, "archives", "partial"), exist_ok=True)
    tar = os.path.join(CACHE, "bookworm-minbase.tar")
    # One run at a time makes or reads the cache.
    with open(os.path.join(CACHE, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        cached_root(tar)
        root = Root()
        try:
            return in_root(root, tar, deb, started)
        finally:
            if KEEP and failures:
                print("kept:", root.path)
            else:
                root.close()


def in_root(root, tar, deb, started):
    r = run("tar", "-C", root.path, "-xf", tar)
    os.chmod(root.path, 0o755)
    check(r.returncode == 0, "the clean root unpacks" + (": " + r.stderr if r.returncode else ""))
    root.prepare(os.path.join(CACHE, "archives"))
    log("clean root ready after %.0f s" % (time.time() - started))

    # -- the technician's install
    shutil.copy(deb, os.path.join(root.path, "tmp"))
    local = "/tmp/" + os.path.basename(deb)
    r = root.chroot("apt-get", "update", "-q")
    check(r.returncode == 0, "apt-get update" + ("" if r.returncode == 0 else ":\n" + r.stderr))
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive",
           "LANG": "C.UTF-8"}
    t0 = time.time()
    r = root.chroot("apt-get", "install", "-y", "-q", local, env=env)
    output = r.stdout + r.stderr
    log("apt-get install took %.0f s" % (time.time() - t0))
    check(r.returncode == 0, "apt-get install ./%s resolves and installs"
          % os.path.basename(deb) + ("" if r.returncode == 0 else ":\n" + output[-4000:]))
    if r.returncode != 0:
        return 1
    # The package's own scripts (adduser above all) say nothing a technician should worry
    # about; other packages' notices in a chroot (no init system) are theirs.
    warnings = [line for line in output.splitlines()
                if re.search(r"warn|can't|cannot|error", line, re.I)
                and re.search(r"tarvio", line, re.I)]
    check(not warnings, "the installation prints no warning: %s" % warnings)
    for pkg in ("cage", "xwayland", "qt6-wayland", "qt6-speech-speechd-plugin",
                "speech-dispatcher-espeak-ng"):
        r = root.chroot("dpkg-query", "-W", "-f=${Status}", pkg)
        check("install ok installed" in r.stdout, "%s comes with the package" % pkg)

    # -- what the installation left
    state = os.path.join(root.path, "var/lib/tarvio")
    passwd = open(os.path.join(root.path, "etc/passwd")).read()
    m = re.search(r"^tarvio:x:(\d+):(\d+):", passwd, re.M)
    check(m is not None, "the user tarvio exists")
    uid, gid = (int(m.group(1)), int(m.group(2))) if m else (-1, -1)
    r = root.chroot("id", "-nG", "tarvio")
    check(r.stdout.split() == ["tarvio"], "tarvio is in no group but its own: %s"
          % r.stdout.strip())
    st = os.stat(state)
    check((st.st_uid, st.st_mode & 0o777) == (uid, 0o700),
          "/var/lib/tarvio is tarvio's, 0700 (uid %d, mode %o)" % (st.st_uid, st.st_mode & 0o777))
    ini = os.stat(os.path.join(root.path, "etc/tarvio/tarvio.ini"))
    check((ini.st_uid, ini.st_gid, ini.st_mode & 0o777) == (0, gid, 0o640),
          "/etc/tarvio/tarvio.ini is root:tarvio 0640")

    # -- the unit's command line, as systemd would run it
    with open(os.path.join(root.path, UNIT.lstrip("/"))) as f:
        unit = f.read()
    exec_start = shlex.split(re.search(r"^ExecStart=(.*)$", unit, re.M).group(1))
    exec_stop = shlex.split(re.search(r"^ExecStop=(.*)$", unit, re.M).group(1))
    unit_env = {}
    for line in re.findall(r"^Environment=(.*)$", unit, re.M):
        for assignment in shlex.split(line):
            k, _, v = assignment.partition("=")
            unit_env[k] = v
    # What systemd makes for the unit: RuntimeDirectory=tarvio, 0700, the user's.
    runtime = os.path.join(root.path, "run/tarvio")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.chown(runtime, uid, gid)
    session_env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "USER": "tarvio",
                   "LOGNAME": "tarvio", "LANG": "C.UTF-8",
                   # No display in a chroot: wlroots' headless output, drawn by the CPU.
                   "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                   "WLR_LIBINPUT_NO_DEVICES": "1",
                   # Where the kiosk says what its window shows, from its first frame on.
                   "TARVIO_STATE_DUMP": "/run/tarvio/state.json"}
    session_env.update(unit_env)
    log_path = os.path.join(root.path, "tmp/session.log")
    command = ["chroot", "--userspec=%d:%d" % (uid, gid), root.path, "/usr/bin/env", "-i"] + \
        ["%s=%s" % kv for kv in session_env.items()] + exec_start
    log("starting:", " ".join(exec_start))
    with open(log_path, "w") as out:
        session = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
    # Until the kiosk has drawn its first frame and settled on the pairing screen.
    state = {}
    deadline = time.time() + 90
    while time.time() < deadline and session.poll() is None:
        try:
            with open(os.path.join(runtime, "state.json")) as f:
                state = json.load(f)
            if state.get("firstFrame") and top_page(state) == "/vinculacao/" and \
                    state["window"]["visibility"] == "fullscreen":
                break
        except (OSError, ValueError, KeyError):
            pass
        time.sleep(0.2)
    ready = bool(state.get("firstFrame"))
    session_log = open(log_path, errors="replace").read()
    check(ready, "the kiosk drew its first frame inside cage"
          + ("" if ready else "; cage status %s:\n%s" % (session.poll(), session_log[-4000:])))
    if ready:
        check(top_page(state) == "/vinculacao/", "the pairing screen is open")
        first = state.get("firstFrame", {})
        check(first.get("frame") == 0 and first.get("width") == first.get("screenWidth")
              and first.get("height") == first.get("screenHeight"),
              "the first frame covers cage's output without decorations: %s" % first)
        check(state.get("window", {}).get("visibility") == "fullscreen",
              "the window is full screen: %s" % state.get("window"))
        for path in ("var/lib/tarvio/databases/ombrel.db", "var/lib/tarvio/logs/tarvio.log"):
            st = os.stat(os.path.join(root.path, path))
            check((st.st_uid, st.st_mode & 0o777) == (uid, 0o600),
                  "/%s is tarvio's alone (mode %o)" % (path, st.st_mode & 0o777))

    # -- the unit's stop
    if session.poll() is None:
        r = root.chroot(*exec_stop, user="%d:%d" % (uid, gid),
                        env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
                             "MAINPID": str(session.pid)}, timeout=60)
        try:
            status = session.wait(15)
        except subprocess.TimeoutExpired:
            session.kill()
            status = "still running"
        session_log = open(log_path, errors="replace").read()
        check(status == 0, "ExecStop ends the session, cage status 0 (got %s)" % status)
        check(not any(m in session_log for m in ("Assertion", "Aborted", "core dumped")),
              "no abort on stop" + ("" if status == 0 else ":\n" + session_log[-3000:]))
    if not failures:
        under_systemd(root, uid, gid)
    print("clean root test took %.0f s" % (time.time() - started))
    print("%d failed" % len(failures) if failures else "clean root: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
