/*
 * Runs the bound events when the player enters or leaves, with triggered as the latch that holds
 * back further entries.
 */
#include "combat/demo/demo_trigger.h"

#include "platform/game.h"

using namespace mb;

void DemoTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject()->compareTag("Player") || triggered) return;
    onEnter.invoke();
    triggered = true;
}

void DemoTrigger::onTriggerExit(Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    onExit.invoke();
    // With triggeredOnce the latch stays set; otherwise leaving arms the next entry.
    if (!triggeredOnce) triggered = false;
}

MB_REGISTER(DemoTrigger) {
    c.field("onEnter", &DemoTrigger::onEnter);
    c.field("onExit", &DemoTrigger::onExit);
    c.field("triggeredOnce", &DemoTrigger::triggeredOnce);
    c.field("triggered", &DemoTrigger::triggered);
}
