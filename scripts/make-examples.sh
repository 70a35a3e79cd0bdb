#!/usr/bin/env bash
# Rebuilds the example bundles in examples/ from their text forms with zelto-cli, so that every
# bundle, model file, experiment context and experiment file there is made by the program itself:
# each model from NAME.json, its stored experiment NAME.exp from NAME-experiment.json (with the
# model's identity taken from the bundle just made). Patches, a model over an array family, is
# also expanded into the plain model PatchesExpanded, which is the one that runs.
#   scripts/make-examples.sh [path of zelto-cli]   (default build/bin/zelto-cli)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "${1:-$root/build/bin/zelto-cli}")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The model's save date, which experiments carry as the model date.
model_date() {
  "$cli" export "$1" --json "$scratch/model.json" >/dev/null
  sed -n 's/^ *"SaveDate" : "\(.*\)",$/\1/p' "$scratch/model.json"
}

# Imports NAME-experiment.json against the bundle as NAME.exp beside it.
make_experiment() {  # folder bundle-name
  local folder="$1" name="$2" date
  date="$(model_date "$folder/$name.zmd")"
  sed "s/\"ModelDate\": \"[^\"]*\"/\"ModelDate\": \"$date\"/" "$folder/$name-experiment.json" >"$scratch/experiment.json"
  cp "$scratch/experiment.json" "$folder/$name-experiment.json"
  "$cli" import "$folder/$name-experiment.json" --bundle "$folder/$name.zmd" --experiment "$folder/$name.exp" >/dev/null
}

cd "$root/examples"
for name in Logistic PredatorPrey RiverDelay Thermostat Patches Robertson VanDerPol; do
  rm -f "$name/$name.zmd" "$name/$name.mdl" "$name/$name.meta_exp" "$name/$name.exp"
  "$cli" import "$name/$name.json" --bundle "$name/$name.zmd" >/dev/null
  "$cli" check "$name/$name.zmd" >/dev/null
done
rm -f Patches/PatchesExpanded.*
"$cli" expand Patches/Patches.zmd --bundle Patches/PatchesExpanded.zmd >/dev/null
for name in Logistic PredatorPrey RiverDelay Thermostat Robertson VanDerPol; do make_experiment "$name" "$name"; done
make_experiment Patches PatchesExpanded
echo "Example bundles rebuilt in $root/examples"
