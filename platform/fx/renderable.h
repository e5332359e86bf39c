#pragma once
// What every component that draws something has: whether it is shown (`enabled`) and its
// list of materials, one per slot of its mesh.
//
// Shared and own materials: sharedMaterial()/sharedMaterials() are the materials as assigned,
// usually shared with other objects. material()/materials() give this object's own instances,
// made from the shared ones the first time they are asked for, so that changing them (a burn, a
// damage flash) changes this object only; later calls return the same instances.
// setMaterial(m) puts `m` in slot 0, as this object's own when `m` is an instance (a material
// loaded by name stays shared and is copied by the next material() call, so a shared material is
// never changed through material()); setSharedMaterial(m) and setSharedMaterials(list) put
// shared ones, which the next material() call copies again.
//
// Paths: `material` (slot 0, the instance once one was made, else the shared one; reading it
// makes nothing), `sharedMaterial`, `materials` (the whole list, an array).
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/fx/material.h"

namespace mb {

class Renderable : public Component {
    MB_CLASS(Renderable, Component)
public:
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> material);
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);

    std::vector<std::shared_ptr<Material>> materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> list);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);

protected:
    Renderable() = default;

private:
    std::shared_ptr<Material> ownSlot(size_t slot);

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // per slot: the material there belongs to this object
};

}  // namespace mb
