#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests that run on the server.
#
#   scripts/pg_test_server.sh start BUILD_DIR   initdb (first time) and start; prints the URI
#   scripts/pg_test_server.sh stop  BUILD_DIR   stop it (no error when it is not running)
#   scripts/pg_test_server.sh uri   BUILD_DIR   the URI of its maintenance database
#   scripts/pg_test_server.sh crash BUILD_DIR   stop it as a crash would (immediate: no
#                                               shutdown checkpoint, sessions cut off)
#   scripts/pg_test_server.sh resume BUILD_DIR  start it again on the data it has (recovery)
#
# The data folder and the socket live under BUILD_DIR/pg_test_server. The server listens on
# that socket only (no TCP port, so two build trees never collide) and trusts local
# connections: it holds nothing but test data and dies with the build tree. PostgreSQL
# refuses to run as root, so under root (CI) it runs as the unprivileged user `postgres`
# that the Debian package creates.
#
# Tests connect to $QUORIN_PG_TEST_URI (the `postgres` database, as the superuser `quorin`),
# create a database of their own there and drop it afterwards.
#
# fsync=off and full_page_writes=off trade durability against a machine crash for speed; a
# server crash (crash above) still loses nothing, since the written log is in the system's
# cache. synchronous_commit stays on: off, a commit reported as done could still be only in the
# server's memory and vanish in a server crash, and on costs these tests no measurable time
# once fsync is off.
set -euo pipefail

cmd=${1:-}
build=${2:-}
if [ -z "$cmd" ] || [ -z "$build" ]; then
  echo "usage: $0 start|stop|uri|crash|resume BUILD_DIR" >&2
  exit 2
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)
top="$build/pg_test_server"
data="$top/data"
sock="$top/sock"
log="$top/server.log"
port=5432   # names the socket file only

uri() {
  # The socket folder is the host, percent-encoded as libpq reads it.
  local host
  host=$(printf '%s' "$sock" | sed -e 's/%/%25/g' -e 's#/#%2F#g' -e 's/ /%20/g')
  printf 'postgresql://quorin@%s:%s/postgres\n' "$host" "$port"
}

bindir=""
for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  if [ -x "$d/pg_ctl" ] && [ -x "$d/initdb" ]; then bindir=$d; break; fi
done

as_server_user() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Starts the server on the data folder as it is.
launch() {
  # Throw-away data: no durability against a machine crash (see above). Enough connections
  # for the concurrency tests running beside the others.
  if ! as_server_user "$bindir/pg_ctl" -D "$data" -l "$log" -w -t 60 \
         -o "-k $sock -p $port -c listen_addresses= -c fsync=off -c synchronous_commit=on -c full_page_writes=off -c max_connections=200" \
         start >/dev/null; then
    echo "pg_test_server: the server did not start; its log ($log):" >&2
    cat "$log" >&2 || true
    exit 1
  fi
  if ! "$bindir/pg_isready" -q -h "$sock" -p "$port" -t 30; then
    echo "pg_test_server: the server does not answer on $sock" >&2
    exit 1
  fi
}

case "$cmd" in
  uri)
    uri
    ;;
  start)
    if [ -z "$bindir" ]; then
      echo "pg_test_server: the PostgreSQL server is not installed (Debian package postgresql-15;" \
           "run scripts/setup.sh)" >&2
      exit 1
    fi
    if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
      echo "pg_test_server: running as root needs the user 'postgres' (created by postgresql-15)" >&2
      exit 1
    fi
    mkdir -p "$top"
    if [ "$(id -u)" = 0 ]; then
      chown postgres: "$top"
      if ! runuser -u postgres -- test -w "$top"; then
        echo "pg_test_server: the user 'postgres' cannot reach $top; make the folders above it" \
             "searchable (chmod o+x) or build elsewhere" >&2
        exit 1
      fi
    fi
    # A server left running by an interrupted run is stopped first: every run starts clean.
    if [ -f "$data/postmaster.pid" ]; then
      as_server_user "$bindir/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$data" "$sock"
    as_server_user mkdir -p "$sock"
    as_server_user chmod 700 "$sock"
    if ! as_server_user "$bindir/initdb" -D "$data" -U quorin -A trust -E UTF8 --locale=C.UTF-8 \
           --no-sync >"$top/initdb.log" 2>&1; then
      echo "pg_test_server: initdb failed:" >&2
      cat "$top/initdb.log" >&2
      exit 1
    fi
    launch
    uri
    ;;
  crash)
    # SIGQUIT is the immediate stop; sent at once, without pg_ctl's own start-up in between.
    pid=$(head -1 "$data/postmaster.pid")
    kill -QUIT "$pid"
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || exit 0
      sleep 0.1
    done
    echo "pg_test_server: the server did not stop" >&2
    exit 1
    ;;
  resume)
    launch
    uri
    ;;
  stop)
    if [ -n "$bindir" ] && [ -f "$data/postmaster.pid" ]; then
      as_server_user "$bindir/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null
    fi
    ;;
  *)
    echo "usage: $0 start|stop|uri|crash|resume BUILD_DIR" >&2
    exit 2
    ;;
esac
