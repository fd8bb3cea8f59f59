// A small typed reader of pet atlas manifests for the generator's tests: the fields the stage,
// the interface and the pet's behaviour read, with errors that name the key path. The
// application's own atlas loader replaces it once the stage lands.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Result.h"

namespace petgen_test {

struct ClipInfo {
    int n = 0;
    double fps = 0;
    bool loop = false;
    std::optional<double> speed;
    std::vector<double> mx;
    std::vector<double> grab;
    std::vector<double> hit;
    std::optional<double> prop;
};

struct Manifest {
    double frameWidth = 0;
    double frameHeight = 0;
    double anchorX = 0;
    double anchorY = 0;
    double pxPerBar = 0;
    std::optional<double> bodyScale;
    std::optional<double> widthScale;
    std::map<std::string, ClipInfo> clips;
};

base::Result<Manifest> readManifest(const base::Json& json);
base::Result<Manifest> readManifestText(const std::string& text);

}  // namespace petgen_test
