#pragma once
// Every text label of the screen a host shows, shown or hidden, for checks over all its texts.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"

namespace korvex::test {

inline std::vector<TextLabel*> ScreenLabels(Host& host) {
    std::vector<TextLabel*> labels;
    for (GameObject* root : host.scenes().activeScene().GetRootGameObjects())
        for (TextLabel* label : root->GetComponentsInChildren<TextLabel>(true)) labels.push_back(label);
    return labels;
}

}  // namespace korvex::test
