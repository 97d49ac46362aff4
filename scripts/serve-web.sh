#!/usr/bin/env bash
# Serves build-web/site/ on 127.0.0.1 (port PORT, default 8023; 0 picks a free one) and prints the address.
# Builds the site first when it is missing. Any static web host serves the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8023}
if [ ! -f build-web/site/index.html ]; then bash scripts/build-web.sh; fi
exec python3 - "$port" build-web/site <<'PY'
import functools, http.server, sys
port, root = int(sys.argv[1]), sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=root))
print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
server.serve_forever()
PY
