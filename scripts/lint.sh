#!/usr/bin/env bash
# Style checks CI runs beside the tests: every C++ file as .clang-format lays it out, and
# qmllint on every QML module, whose warnings fail. Needs a built build folder
# (TARVIO_BUILD_DIR, default build), which scripts/test.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TARVIO_BUILD_DIR:-build}

mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${cxx[@]}"
echo "clang-format: ${#cxx[@]} files as laid out"

# The JSON reports, read here rather than qmllint's exit code: Debian's Qt5Compat package
# ships its QML effects without their types file, which qmllint reports on every import of
# it although every type in it resolves. That one message is let through, nothing else.
rm -f "$build"/*_qmllint.json
cmake --build "$build" --target all_qmllint_json >/dev/null 2>&1 || true
python3 - "$build" <<'PY'
import glob, json, sys

def tolerado(mensagem):
    return ("Qt5Compat" in mensagem and
            ("types file does not exist" in mensagem or "while importing module" in mensagem))

relatorios = glob.glob(sys.argv[1] + "/*_qmllint.json")
if not relatorios:
    sys.exit("qmllint: no report written (is the build folder built?)")
avisos = 0
for relatorio in relatorios:
    for arquivo in json.load(open(relatorio))["files"]:
        for aviso in arquivo["warnings"]:
            if aviso.get("type") == "info" or tolerado(aviso.get("message", "")):
                continue
            avisos += 1
            print("%s:%s:%s: %s" % (arquivo["filename"], aviso.get("line", 0),
                                   aviso.get("column", 0), aviso["message"]))
if avisos:
    sys.exit("qmllint: %d warning(s)" % avisos)
print("qmllint: %d modules, no warning" % len(relatorios))
PY
