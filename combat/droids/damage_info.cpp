/*
 * Builds damage records from as much as the attacker knows, from an amount alone up to type,
 * direction, hit and instigator; what a constructor is not given keeps the struct's default, such
 * as type None or a downward direction.
 */
#include "combat/droids/damage_info.h"

using namespace mb;

DamageInfo::DamageInfo(float amount_) : amount(amount_) {}

DamageInfo::DamageInfo(DamageType type_, float amount_) : type(type_), amount(amount_) {}

DamageInfo::DamageInfo(DamageType type_, float amount_, Vec3 fromDirection)
    : type(type_), amount(amount_), direction(fromDirection) {}

DamageInfo::DamageInfo(DamageType type_, float amount_, Vec3 fromDirection, const RaycastHit& hit)
    : type(type_), amount(amount_), point(hit.point), normal(hit.normal), direction(fromDirection) {}

DamageInfo::DamageInfo(DamageType type_, float amount_, Vec3 fromDirection, const RaycastHit& hit,
                       GameObject* attacker)
    : type(type_), amount(amount_), point(hit.point), normal(hit.normal), direction(fromDirection),
      instigator(attacker) {}
