#!/usr/bin/env bash
# Installs the module into the project's own venv, .venv, from this source
# tree: first the Debian packages the build needs (python3, python3-venv,
# python3-dev, g++) when they are missing, then the build tools into .venv,
# then the module, which a second run with unchanged sources leaves as it is.
# Afterwards .venv/bin/python imports palvantoreth.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_build_packages
ensure_project_venv
install_wheel "$venv/bin/python" "$(build_wheel "$repo/build/release")"
say "installed: $("$venv/bin/python" -I -c 'import palvantoreth; print(palvantoreth.__file__)')"
