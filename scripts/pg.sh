#!/usr/bin/env bash
# PostgreSQL server for the ERP tests and benchmarks: a private data directory, loopback
# only, a private port, password authentication. Source this file, then call pg_start
# (idempotent: fast when the server is already up) and pg_stop.
#   TARVIO_TEST_PG_PORT      port (default 55432)
#   TARVIO_TEST_PG_PASSWORD  password of user postgres (default: a test-only password)
#   TARVIO_TEST_PG_DATA      data directory (default /tmp/tarvio-pg-$UID)
# After pg_start, TARVIO_TEST_PG_HOST/PORT/PASSWORD/BIN/DATA are exported.
# The data directory holds a self-signed certificate for localhost and 127.0.0.1
# (server.crt, server.key), with TLS off: the TLS tests turn it on for themselves.

_pg_bin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    [[ -x "$d/pg_ctl" ]] && { echo "$d"; return 0; }
  done
  command -v pg_ctl >/dev/null && { dirname "$(command -v pg_ctl)"; return 0; }
  return 1
}

# Runs a PostgreSQL program as the postgres user (the server refuses to run as root).
_pg_as() {
  if [[ $(id -u) == 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

_pg_env() {
  export TARVIO_TEST_PG_HOST=127.0.0.1
  export TARVIO_TEST_PG_PORT=${TARVIO_TEST_PG_PORT:-55432}
  export TARVIO_TEST_PG_PASSWORD=${TARVIO_TEST_PG_PASSWORD:-tarvio-test}
  export TARVIO_TEST_PG_DATA=${TARVIO_TEST_PG_DATA:-/tmp/tarvio-pg-$(id -u)}
  TARVIO_TEST_PG_BIN=$(_pg_bin) || { echo "pg.sh: PostgreSQL not installed" >&2; return 1; }
  export TARVIO_TEST_PG_BIN
}

_pg_psql() {
  PGPASSWORD="$TARVIO_TEST_PG_PASSWORD" "$TARVIO_TEST_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 \
    -h "$TARVIO_TEST_PG_HOST" -p "$TARVIO_TEST_PG_PORT" -U postgres "$@"
}

_pg_ready() {
  "$TARVIO_TEST_PG_BIN/pg_isready" -q -h "$TARVIO_TEST_PG_HOST" -p "$TARVIO_TEST_PG_PORT"
}

pg_start() {
  _pg_env || return 1
  local data=$TARVIO_TEST_PG_DATA bin=$TARVIO_TEST_PG_BIN

  # Already up and answering with our password: nothing to do.
  if _pg_ready && _pg_psql -d DorsaDB -c 'SELECT 1' >/dev/null 2>&1; then
    _pg_settings
    return
  fi

  # A data directory left behind by an earlier run that cannot be used is made anew.
  if [[ -d "$data" && ! -f "$data/PG_VERSION" ]]; then
    rm -rf "$data"
  fi
  if [[ -f "$data/PG_VERSION" ]] && ! _pg_as "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    rm -f "$data/postmaster.pid"
  fi

  if [[ ! -f "$data/PG_VERSION" ]]; then
    mkdir -p "$data"
    [[ $(id -u) == 0 ]] && chown postgres:postgres "$data"
    chmod 700 "$data"
    local pwfile
    pwfile=$(mktemp)
    printf '%s\n' "$TARVIO_TEST_PG_PASSWORD" >"$pwfile"
    [[ $(id -u) == 0 ]] && chown postgres "$pwfile"
    if ! _pg_as "$bin/initdb" -D "$data" -U postgres --pwfile="$pwfile" --auth=scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 >"$data.initdb.log" 2>&1; then
      rm -f "$pwfile"
      echo "pg.sh: initdb failed, see $data.initdb.log" >&2
      return 1
    fi
    rm -f "$pwfile"
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "unix_socket_directories = '$data'"
      echo "max_connections = 200"
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
    } >>"$data/postgresql.conf"
    printf 'host all all 127.0.0.1/32 scram-sha-256\n' >"$data/pg_hba.conf"
    [[ $(id -u) == 0 ]] && chown postgres:postgres "$data/postgresql.conf" "$data/pg_hba.conf"
  fi

  if ! _pg_as "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
    -o "-p $TARVIO_TEST_PG_PORT" start >/dev/null; then
    echo "pg.sh: server did not start, see $data/server.log" >&2
    return 1
  fi

  if ! _pg_psql -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'DorsaDB'" | grep -q 1; then
    _pg_psql -d postgres -c 'CREATE DATABASE "DorsaDB"' || return 1
  fi
  _pg_settings
}

# A certificate the server can take up when a test sets ssl = on (its own root certificate).
_pg_tls_files() {
  local data=$TARVIO_TEST_PG_DATA
  [[ -f "$data/server.crt" && -f "$data/server.key" ]] && return 0
  command -v openssl >/dev/null || return 0
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$data/server.key" -out "$data/server.crt" >/dev/null 2>&1 || return 0
  chmod 600 "$data/server.key"
  [[ $(id -u) == 0 ]] && chown postgres:postgres "$data/server.key" "$data/server.crt"
  return 0
}

# A backend notices a client that went away mid-statement within a fraction of a second,
# so the tests can see that the kiosk closed its side.
_pg_settings() {
  _pg_tls_files
  _pg_psql -d postgres -c "ALTER SYSTEM SET client_connection_check_interval = '200ms'" \
    -c 'SELECT pg_reload_conf()' >/dev/null
}

pg_stop() {
  _pg_env || return 0
  if [[ -f "$TARVIO_TEST_PG_DATA/PG_VERSION" ]]; then
    _pg_as "$TARVIO_TEST_PG_BIN/pg_ctl" -D "$TARVIO_TEST_PG_DATA" -m fast -w stop >/dev/null 2>&1 || true
  fi
}
