#!/usr/bin/env bash
# The layer check: each folder of src/ includes only itself and the folders
# below it. Usage: tools/check_layers.sh [SOURCE_DIR] (the tree this script
# lives in by default); status 1, with the includes named, when one reaches
# up. make test runs it, and so does .ci/run before anything is built.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers_ok=1
allow() {  # folder (or file), the include prefixes it may use
    local hits
    hits=$(grep -rnE '#include "' "src/$1" | grep -vE "#include \"($2)" || true)
    if [ -n "$hits" ]; then
        echo "layer check: src/$1 includes a folder above it:"
        echo "$hits"
        layers_ok=0
    fi
}
allow state    'state/'
allow platform 'platform/'
allow files    'state/|files/|platform/'
allow engine   'state/|engine/|files/|platform/sys_clock\.h"|platform/random\.h"'
# The evaluation and the search work on the game state alone.
for part in engine/evaluate.h engine/evaluate.cpp engine/search.h engine/search.cpp; do
    if [ -e "src/$part" ]; then allow "$part" 'state/|engine/'; fi
done
allow screen   'state/|files/|screen/|platform/'
# The game's control is the top floor beside uci/, which drives the same
# engine for other programs and may include control/; control/ never
# includes uci/.
allow control  'state/|engine/|files/|screen/|platform/|control/'
# The commands run from the command line sit one floor above the game's
# control; only the program's two mains dispatch into them.
allow cli      'state/|engine/|files/|screen/|platform/|control/|cli/'
hits=$(grep -rnE '#include "cli/' src --include='*.cpp' --include='*.h' | grep -vE '^src/(cli/|main\.cpp:|web_main\.cpp:)' || true)
if [ -n "$hits" ]; then
    echo "layer check: only the mains include src/cli:"
    echo "$hits"
    layers_ok=0
fi
# The presenters (platform/presenters/) sit on top of the platform layer:
# only they and the program's fronts (main.cpp, web_main.cpp) include them.
hits=$(grep -rnE '#include "platform/presenters/' src --exclude-dir=presenters |
       grep -vE '^src/(main|web_main)\.cpp:' || true)
if [ -n "$hits" ]; then
    echo "layer check: only the presenters and the program's fronts include platform/presenters/:"
    echo "$hits"
    layers_ok=0
fi
# Inside platform/ the includes run one way: no file reaches back, directly
# or around a circle, to one that includes it (a file and its own header
# count as one).
loop=$(grep -rHo '#include "platform/[^"]*\.h"' src/platform |
       sed -E 's#^src/([^:]*)\.(h|cpp):\#include "([^"]*)\.h"#\1 \3#' | awk '$1 != $2' |
       tsort 2>&1 >/dev/null || true)
if [ -n "$loop" ]; then
    echo "layer check: the includes inside src/platform go round a circle:"
    echo "$loop"
    layers_ok=0
fi
[ "$layers_ok" = 1 ] || exit 1
echo "layer check: every folder includes only itself and the folders below it"
