"""The .deb a technician installs: its dependencies are all there or installable and
cover what the kiosk loads, the files are where the system looks for them, the service
unit passes systemd's own check, and the binary unpacked into a fresh root starts and
opens its database.

    test_package.py BUILD_DIR SOURCE_DIR

The package is made by `cmake --build BUILD_DIR --target package` (scripts/test.sh does);
without it, or with one older than the kiosk binary, the test is skipped (exit 77)."""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, **kw)


def installed(pkg):
    r = run("dpkg-query", "-W", "-f=${Status}", pkg)
    return r.returncode == 0 and "install ok installed" in r.stdout


def satisfiable(pkg):
    return run("apt-get", "-s", "-qq", "install", pkg).returncode == 0


def owner(path):
    """The installed package that holds a file, following symbolic links."""
    for p in (path, os.path.realpath(path)):
        r = run("dpkg-query", "-S", p)
        if r.returncode == 0:
            return r.stdout.split(":")[0].split(",")[0].strip()
    return None


def qt_version():
    r = run("dpkg-query", "-W", "-f=${Version}", "libqt6qml6")
    return r.stdout.split("+")[0].split("-")[0]


def build_id(path):
    m = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", path).stdout)
    return m.group(1) if m else None


def check_binary(kiosk, deb):
    """Debian's hardening flags, and names for stack traces without the debug information,
    which waits beside the package."""
    dynamic = run("readelf", "-d", kiosk).stdout
    sanitized = "libasan" in dynamic
    if sanitized:
        print("skip  hardening flags: a sanitizer build goes without them")
    else:
        header = run("readelf", "-h", kiosk).stdout
        segments = run("readelf", "-lW", kiosk).stdout
        imports = run("objdump", "-T", kiosk).stdout
        check(re.search(r"Type:\s+DYN", header) is not None and
              re.search(r"FLAGS_1.*\bPIE\b", dynamic) is not None,
              "the executable is position independent (PIE)")
        check("GNU_RELRO" in segments, "relocations are read-only after start (RELRO)")
        check(re.search(r"\(FLAGS\).*BIND_NOW|FLAGS_1.*\bNOW\b", dynamic) is not None,
              "symbols are bound at start (BIND_NOW)")
        check("__stack_chk_fail" in imports, "the stack protector is in (__stack_chk_fail)")
        check(re.search(r"__\w+_chk\b", imports.replace("__stack_chk_fail", "")) is not None,
              "checked string and memory functions are in (FORTIFY)")
    sections = run("readelf", "-SW", kiosk).stdout
    check(".symtab" in sections, "the packaged executable keeps its symbol table")
    check(".debug_info" not in sections, "the packaged executable carries no debug information")
    debug = re.sub(r"\.deb$", ".debug", deb)
    check(os.path.isfile(debug), "the debug information is beside the package: " + debug)
    if os.path.isfile(debug):
        check(".debug_info" in run("readelf", "-SW", debug).stdout and
              build_id(debug) == build_id(kiosk),
              "the debug file holds this very build's debug information (build ID %s)"
              % build_id(kiosk))


def check_unit(unit, text, root):
    """The session as the store runs it, and the hardening, by systemd's own score."""
    start = re.search(r"^ExecStart=(.*)$", text, re.M).group(1).split()
    cage = start.index("/usr/bin/cage") if "/usr/bin/cage" in start else -1
    options = start[cage + 1:start.index("--")] if cage >= 0 and "--" in start else []
    check(cage >= 0 and "-d" in options, "cage -d: no client draws its own decorations")
    check("-s" not in options, "cage without -s: no switch to a login console")
    kiosk_args = start[start.index("--") + 1:] if "--" in start else []
    check("--store-session" in kiosk_args,
          "the kiosk runs with --store-session: only /etc/tarvio/tarvio.ini counts")
    check(re.search(r"^SupplementaryGroups=", text, re.M) is None,
          "the unit asks for no supplementary group")
    m = re.search(r"^ExecStop=(\S+)", text, re.M)
    stop = m and os.path.join(root, m.group(1).lstrip("/"))
    check(stop is not None and os.access(stop, os.X_OK),
          "the unit's ExecStop is in the package and executable")
    for line in ("NoNewPrivileges=yes", "ProtectSystem=strict", "ProtectHome=yes",
                 "PrivateTmp=yes", "RestrictSUIDSGID=yes", "UMask=0077",
                 "ProtectKernelTunables=yes", "ProtectKernelModules=yes",
                 "ProtectKernelLogs=yes", "StateDirectoryMode=0700"):
        check(re.search(r"^%s$" % re.escape(line), text, re.M) is not None,
              "the unit says " + line)
    if shutil.which("systemd-analyze"):
        r = run("systemd-analyze", "security", "--offline=true", unit)
        m = re.search(r"Overall exposure level for \S+: ([0-9.]+)", r.stdout + r.stderr)
        score = float(m.group(1)) if m else None
        print("      systemd-analyze security: %s" % score)
        check(score is not None and score < 5, "systemd's exposure score is below 5 (%s)"
              % score)


def main():
    build, source = sys.argv[1], sys.argv[2]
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
    print("package:", deb)

    # -- the control data
    info = run("dpkg-deb", "-I", deb)
    check(info.returncode == 0, "dpkg-deb -I reads the package")
    fields = dict(re.findall(r"^ (\w[\w-]*): (.*)$", info.stdout, re.M))
    depends = [d.strip() for d in fields.get("Depends", "").split(",") if d.strip()]
    check(len(depends) > 0, "the package declares its dependencies")
    names = set()
    for dep in depends:
        alternatives = [re.sub(r"\s*\(.*\)", "", a).strip() for a in dep.split("|")]
        names.update(alternatives)
        check(any(installed(a) or satisfiable(a) for a in alternatives),
              "dependency %s is installed or installable" % dep)
    check("qt6-declarative-abi (= %s)" % qt_version() in depends,
          "the package depends on the Qt Quick release its screens were compiled for")
    recommends = [d.strip() for d in fields.get("Recommends", "").split(",") if d.strip()]
    # The session (cage cannot start without Xwayland) and a speech engine with Portuguese
    # voices.
    for pkg in ("cage", "xwayland", "qt6-wayland", "qt6-speech-speechd-plugin",
                "speech-dispatcher-espeak-ng"):
        check(pkg in recommends and (installed(pkg) or satisfiable(pkg)),
              "the package recommends %s, installable" % pkg)
    suggests = [d.strip() for d in fields.get("Suggests", "").split(",") if d.strip()]
    # What serves the kiosk's metrics file to a fleet's monitoring.
    check("prometheus-node-exporter" in suggests, "the package suggests prometheus-node-exporter")
    control = tempfile.mkdtemp(prefix="tarvio-control-")
    root = tempfile.mkdtemp(prefix="tarvio-root-")
    data = tempfile.mkdtemp(prefix="tarvio-data-")
    try:
        check(run("dpkg-deb", "-e", deb, control).returncode == 0, "control files unpack")
        with open(os.path.join(control, "conffiles")) as f:
            conf = f.read().split()
        check("/etc/tarvio/tarvio.ini" in conf, "/etc/tarvio/tarvio.ini is a conffile")
        # Purging takes the kiosk's data with the package; a removal alone keeps it. Run
        # here on a copy of the script aimed at a folder of this test.
        with open(os.path.join(control, "postrm")) as f:
            postrm = f.read()
        for action, kept in (("remove", True), ("upgrade", True), ("purge", False)):
            state = os.path.join(data, "state-" + action)
            os.makedirs(os.path.join(state, "databases"))
            open(os.path.join(state, "databases", "ombrel.db"), "w").close()
            script = os.path.join(control, "postrm-" + action)
            with open(script, "w") as f:
                f.write(postrm.replace("/var/lib/tarvio", state)
                        .replace("/run/systemd/system", os.path.join(data, "no-systemd")))
            r = run("sh", script, action)
            check(r.returncode == 0 and os.path.exists(state) == kept,
                  "postrm %s %s /var/lib/tarvio%s" % (action, "keeps" if kept else "removes",
                                                      r.stderr))
        # Supplementary device groups are not needed by the logind session: the user gets
        # none, and an upgrade takes away those earlier versions gave.
        with open(os.path.join(control, "postinst")) as f:
            postinst = f.read()
        check(re.search(r"adduser[^\n]*tarvio \"?\$g", postinst) is None and
              re.search(r"^\s*deluser --quiet tarvio \"\$g\"", postinst, re.M) is not None,
              "postinst adds tarvio to no device group and takes it out of the old ones")

        # -- a fresh root
        check(run("dpkg", "-x", deb, root).returncode == 0, "dpkg -x into a fresh root")
        for path in ("usr/bin/tarvio", "usr/share/applications/tarvio.desktop",
                     "usr/share/icons/hicolor/scalable/apps/tarvio.svg",
                     "usr/lib/systemd/system/tarvio.service", "etc/tarvio/tarvio.ini",
                     "etc/pam.d/tarvio", "usr/share/doc/tarvio/fonts-OFL.txt",
                     "usr/share/tarvio/prometheus/tarvio.rules.yml"):
            check(os.path.isfile(os.path.join(root, path)), "the package holds /" + path)
        kiosk = os.path.join(root, "usr/bin/tarvio")
        check_binary(kiosk, deb)

        # The PAM service only opens the unit's session: nothing can authenticate through
        # it, while account and session keep what logind needs.
        with open(os.path.join(root, "etc/pam.d/tarvio")) as f:
            pam = [line.split() for line in f if line.strip() and not line.startswith("#")]
        auth = [p for p in pam if p[0] == "auth"]
        check(auth == [["auth", "requisite", "pam_deny.so"]],
              "PAM auth of the tarvio service denies everyone: %s" % auth)
        check(["session", "required", "pam_systemd.so"] in pam and
              any(p[0] == "account" for p in pam),
              "PAM keeps an account check and the logind session")

        # Every library the executable links comes from a declared dependency.
        needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", kiosk).stdout)
        ldd = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", kiosk).stdout, re.M))
        check(len(needed) > 5, "the executable's libraries are listed")
        for lib in needed:
            pkg = owner(ldd[lib]) if lib in ldd else None
            base = pkg and re.sub(r":\w+$", "", pkg)
            # A sanitizer build links the sanitizer runtimes, which no store PC gets.
            if lib.startswith(("libasan", "libubsan")):
                continue
            check(base in names or base in ("libgcc-s1",),
                  "library %s (package %s) is a declared dependency" % (lib, base))

        # Every QML module a screen imports comes from a declared dependency.
        qml_root = run("qtpaths6", "--query", "QT_INSTALL_QML").stdout.strip() or \
            "/usr/lib/x86_64-linux-gnu/qt6/qml"
        imports = set()
        for qml in glob.glob(os.path.join(source, "src", "**", "*.qml"), recursive=True):
            with open(qml, encoding="utf-8") as f:
                imports.update(re.findall(r"^\s*import\s+([A-Za-z][\w.]*)", f.read(), re.M))
        imports = {i for i in imports if not i.startswith("Tarvio")}
        check("QtQuick" in imports, "the screens' imports are read")
        for module in sorted(imports):
            qmldir = os.path.join(qml_root, *module.split("."), "qmldir")
            pkg = owner(qmldir) if os.path.exists(qmldir) else None
            check(pkg in names, "QML module %s (package %s) is a declared dependency"
                  % (module, pkg))

        # -- the service unit, by systemd's own reading (cage named in ExecStart must exist)
        unit = os.path.join(root, "usr/lib/systemd/system/tarvio.service")
        if shutil.which("systemd-analyze") and os.path.exists("/usr/bin/cage"):
            # The package's own commands are checked where it was unpacked, not installed.
            verified = os.path.join(control, "tarvio.service")
            with open(unit) as f, open(verified, "w") as out:
                out.write(f.read().replace("/usr/lib/tarvio/",
                                           os.path.join(root, "usr/lib/tarvio/")))
            r = run("systemd-analyze", "verify", verified)
            check(r.returncode == 0 and not r.stderr.strip(),
                  "systemd-analyze verify tarvio.service" + (": " + r.stderr if r.stderr else ""))
        else:
            print("skip  systemd-analyze verify: systemd-analyze or cage not installed")
        with open(unit) as f:
            text = f.read()
        # The supervision the store relies on: back after any exit, never locked out, a
        # frozen kiosk ended by its own watchdog (systemd cannot hear the kiosk from the
        # session's logind scope, so no notify type and no systemd watchdog).
        for line in ("Type=simple", "Restart=always", "StartLimitIntervalSec=0",
                     "StandardOutput=journal", "KillSignal=SIGHUP", "SyslogIdentifier=tarvio"):
            check(re.search(r"^%s$" % re.escape(line), text, re.M) is not None,
                  "the unit says " + line)
        check(re.search(r"^Environment=TARVIO_WATCHDOG_SEC=[1-9]", text, re.M) is not None,
              "the unit turns the kiosk's own watchdog on")
        check(re.search(r"^(WatchdogSec|NotifyAccess)=", text, re.M) is None,
              "the unit does not wait for notifications systemd cannot hear")
        check_unit(unit, text, root)
        if shutil.which("desktop-file-validate"):
            r = run("desktop-file-validate",
                    os.path.join(root, "usr/share/applications/tarvio.desktop"))
            check(r.returncode == 0, "desktop-file-validate: " + r.stdout + r.stderr)

        # -- the unpacked binary runs
        r = run(kiosk, "--version")
        check(r.returncode == 0 and r.stdout.startswith("Tarvio "),
              "tarvio --version prints the version: " + r.stdout.strip())
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software",
                   TARVIO_TESTING="1", HOME=os.path.join(data, "home"),
                   XDG_RUNTIME_DIR=os.path.join(data, "runtime"))
        for k in ("TARVIO_DATA_DIR", "NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"):
            env.pop(k, None)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        database = os.path.join(data, "databases", "ombrel.db")
        logfile = os.path.join(data, "logs", "tarvio.log")
        with open(os.path.join(data, "stderr.txt"), "w") as err:
            proc = subprocess.Popen([kiosk, "--data-dir", data], env=env, cwd=data,
                                    stdout=err, stderr=subprocess.STDOUT)
            deadline = time.time() + 40
            opened = False
            while time.time() < deadline and proc.poll() is None:
                if os.path.exists(database) and os.path.exists(logfile):
                    with open(logfile, encoding="utf-8", errors="replace") as f:
                        if "db version" in f.read():
                            opened = True
                            break
                time.sleep(0.1)
            alive = proc.poll() is None
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        with open(os.path.join(data, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            output = f.read()
        check(alive, "the installed kiosk is still running once its database is open")
        check(opened, "the installed kiosk opened %s and logged it in %s"
              % (database, logfile) + ("" if opened else "\n" + output[-3000:]))
        # The build ID in the log names the debug file that goes with this binary.
        with open(logfile, encoding="utf-8", errors="replace") as f:
            m = re.search(r"build-id ([0-9a-f]{40})", f.read())
        check(m is not None and m.group(1) == build_id(kiosk),
              "the log names the binary's build ID: %s" % (m.group(1) if m else None))
    finally:
        for d in (control, root, data):
            shutil.rmtree(d, ignore_errors=True)

    print("%d failed" % len(failures) if failures else "package: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
