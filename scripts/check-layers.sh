#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, lowest
# first: platform, document, engine, modules, editor, shell, tool (see docs/architecture.md).
set -euo pipefail
cd "$(dirname "$0")/.."

# For each layer, the layers its files may include.
declare -A allowed=(
  [platform]="platform"
  [document]="platform document"
  [engine]="platform document engine"
  [modules]="platform document engine modules"
  [editor]="platform document engine modules editor"
  [shell]="platform document engine modules editor shell"
  [tool]="platform document engine modules editor shell tool"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "src/$layer" ] || continue
  pattern=$(printf '%s|' ${allowed[$layer]})
  pattern=${pattern%|}
  # Includes of our own headers (a layer folder first) that name a layer not allowed here.
  if bad=$(grep -rnE '^#include +"(platform|document|engine|modules|editor|shell|tool)/' "src/$layer" |
           grep -vE "#include +\"($pattern)/"); then
    echo "$bad" | sed "s/^/layer $layer reaches up: /" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "layers: every include runs downwards"
exit $status
