// The damage record's constructors: what each one takes and what it leaves at its default.
#include <gtest/gtest.h>

#include "combat/droids/damage_info.h"

using namespace mb;

TEST(DamageInfo, EachConstructorFillsWhatItTakesAndDefaultsTheRest) {
    // The hit's normal and `from` differ from the defaults (0, 0, 1) and (0, -1, 0), so a
    // constructor that dropped either would fail its row.
    RaycastHit hit;
    hit.point = {1, 2, 3};
    hit.normal = {0, 1, 0};
    GameObject attacker("Attacker");
    const Vec3 from{1, 0, 0};
    struct Case {
        const char* name;
        DamageInfo info;
        DamageType type;
        Vec3 point, normal, direction;
        GameObject* instigator;
    };
    // Each row passes one argument more than the row above, so fewer columns hold defaults as the
    // table goes down; the amount is 5 throughout and needs no column.
    const Case cases[] = {
        {"amount", DamageInfo(5), DamageType::None, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}, nullptr},
        {"type", DamageInfo(DamageType::Laser, 5), DamageType::Laser, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}, nullptr},
        {"direction", DamageInfo(DamageType::Bullet, 5, from), DamageType::Bullet, {0, 0, 0}, {0, 0, 1}, from,
         nullptr},
        {"hit", DamageInfo(DamageType::Melee, 5, from, hit), DamageType::Melee, hit.point, hit.normal, from, nullptr},
        {"attacker", DamageInfo(DamageType::Explosion, 5, from, hit, &attacker), DamageType::Explosion, hit.point,
         hit.normal, from, &attacker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.info.type, c.type);
        EXPECT_EQ(c.info.amount, 5);
        EXPECT_EQ(c.info.point, c.point);
        EXPECT_EQ(c.info.normal, c.normal);
        EXPECT_EQ(c.info.direction, c.direction);
        // Null is expected wherever no attacker was passed; `attacker` is a local declared before
        // the rows, so it outlives the records that refer to it.
        EXPECT_EQ(c.info.instigator.get(), c.instigator);
    }
}
