#pragma once
// The game's one door into the engine. Game code (gameplay/, frontend/, combat/, control/)
// includes this header and nothing else of platform/; the engine never includes the game.
//
// What the door offers (namespace mb):
//
//   objects and components
//     Component            the behaviour base class: lifecycle hooks, getComponent<T>(),
//                          startSequence()/stopSequence()/stopAllSequences(), invoke(op, delay)
//     GameObject           name, tag, active flag, hierarchy, transform, getComponent<T>(),
//                          sendMessage(op, arg) / sendMessageUpwards(op, arg): messages by name
//     Ref<T>               a handle that compares equal to none once its target is destroyed
//     MB_CLASS(T, Base)    first line of a component class body
//     MB_REGISTER(T)       the one block beside a class naming its fields and operations
//     MB_NAMED_ENUM(E, ...) an enum that scene files and the console write by name
//   the scene's objects
//     World                findWithTag, findAllWithTag, find (by name), findByPath,
//                          findObjectOfType<T>, instantiate (template copies),
//                          instantiateInactive (pools), destroy
//     setActive(ref, on)   switches a designer-set object that may be missing
//     onMainCamera<T>()    a component on the object tagged "MainCamera"
//   time
//     Time                 deltaTime, time, unscaled time, frameCount, timeScale (pause at 0)
//     Sequence, wait(s), nextFrame()
//                          timed sequences that read top to bottom with co_await
//   scenes and settings
//     Scenes               load (by name or build position), loadAsync (background, with
//                          progress and held-back activation), activeName, activeIndex
//     Prefs                the settings store: string keys to 32-bit integers
//     Application          platform, quit, headless
//   input, chance, the log
//     Keys                 held / down / up by name ("escape" is the back key)
//     Axes                 the named axes "Horizontal" and "Vertical" (keys and gamepad stick)
//     Random               the engine's one seeded random source
//     log(line)            one line to the game's log (info; log(LogLevel::Debug, line) for
//                          others); logQuietly(line): kept off standard error unless --verbose
//   math                   Vec3, Quat, Color and their helpers
//   components of the engine and its kits
//     ui::Text, ui::Button, ui::Slider, ui::Image, ui::Canvas, ui::RectTransform, tweens
//     Animator, AudioSource, AudioClip, ParticleSystem, Material, MeshRenderer, LineRenderer,
//     Lifetime (an effect that removes itself), Light, render::Camera, PhysicsBody, Collider,
//     Joint, CharacterController, NavMeshAgent, Physics queries
//     kits: Joystick, WaypointPath, PathFollower, SplineFollower, Analytics, Links, TovarAds,
//           CarController and MotorbikeController (drive controllers: enabled, canControl,
//           currentSpeed, their driving controls) with their follow cameras CarCamera and
//           MotorbikeCamera; MinimapController (the HUD's map: target, markTags); WeaponLauncher
//           (Shoot, autoFire) and the WeaponProjectile it fires
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip.h"
#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/class_builder.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/lifetime.h"
#include "platform/fx/light.h"
#include "platform/fx/line_renderer.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/input/keys.h"
#include "platform/kits/analytics.h"
#include "platform/kits/car_controller.h"
#include "platform/kits/joystick.h"
#include "platform/kits/links.h"
#include "platform/kits/minimap_controller.h"
#include "platform/kits/motorbike_controller.h"
#include "platform/kits/path_follower.h"
#include "platform/kits/spline_follower.h"
#include "platform/kits/tovar_ads.h"
#include "platform/kits/waypoint_path.h"
#include "platform/kits/weapon_launcher.h"
#include "platform/kits/weapon_projectile.h"
#include "platform/math/random.h"
#include "platform/math/vec.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/reflect/named_enum.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/time/clock.h"
#include "platform/time/sequence.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"
#include "platform/view/camera.h"

namespace mb {

// Switches a designer-set object on or off; a missing one (a scene-setup error) is skipped.
inline void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

// The component T on the level's main camera (the object tagged "MainCamera"), or none.
template <class T>
T* onMainCamera() {
    GameObject* camera = World::findWithTag("MainCamera");
    return camera ? camera->getComponent<T>() : nullptr;
}

}  // namespace mb
