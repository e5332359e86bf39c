#include "platform/fx/renderable.h"

#include "platform/core/class_builder.h"

namespace mb {

std::shared_ptr<Material> Renderable::ownSlot(size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    if (!own_[slot]) {
        materials_[slot] = materials_[slot]->instantiate();
        own_[slot] = true;
    }
    return materials_[slot];
}

std::shared_ptr<Material> Renderable::material() { return ownSlot(0); }

void Renderable::setMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.resize(1);
        own_.resize(1);
    }
    own_[0] = material && material->isInstance();
    materials_[0] = std::move(material);
}

std::shared_ptr<Material> Renderable::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderable::setSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.resize(1);
        own_.resize(1);
    }
    materials_[0] = std::move(material);
    own_[0] = false;
}

std::vector<std::shared_ptr<Material>> Renderable::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) ownSlot(i);
    return materials_;
}

void Renderable::setMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.resize(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) own_[i] = materials_[i] && materials_[i]->isInstance();
}

void Renderable::setSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.assign(materials_.size(), false);
}

// The order matters to copies of objects, which set these in turn: the whole list comes last,
// as shared, so a copy never writes into the original's instances.
MB_REGISTER(Renderable) {
    // Reading `material` through a path makes no instance: it shows slot 0 as it stands.
    c.property("material", &Renderable::sharedMaterial, &Renderable::setMaterial);
    c.property("sharedMaterial", &Renderable::sharedMaterial, &Renderable::setSharedMaterial);
    c.property("materials", &Renderable::sharedMaterials, &Renderable::setSharedMaterials);
}

}  // namespace mb
