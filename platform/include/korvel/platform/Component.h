// TComponent: an object that may own other components and destroys them with itself.
#pragma once

#include <cstddef>
#include <vector>

#include "korvel/platform/Export.h"

class KORVEL_API TComponent {
public:
    // With an Owner, the owner destroys this component (unless it is destroyed
    // first, when it leaves its owner). With a null Owner the creator owns it,
    // on the stack or the heap.
    explicit TComponent(TComponent* Owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return owner_; }
    int ComponentCount() const noexcept { return static_cast<int>(owned_.size()); }
    TComponent* Component(int Index) const { return owned_.at(static_cast<std::size_t>(Index)); }

private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
};
