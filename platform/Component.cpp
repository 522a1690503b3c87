#include "korvel/platform/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    // Destroy what we own, last created first; each leaves owned_ as it goes.
    while (!owned_.empty()) delete owned_.back();
    if (owner_) {
        auto& Siblings = owner_->owned_;
        Siblings.erase(std::find(Siblings.begin(), Siblings.end(), this));
    }
}
