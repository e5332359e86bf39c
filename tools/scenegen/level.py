"""The level scene "Wix03GamePlay": the city, the five player forms, the level controller and its
objects, the main camera with the dialogs, the countdown and the follow camera, the HUD, the
dialogs, the briefing and the intro.
"""
import math
import os

import arms
import city as citymod
import city_droids
import decor
import enemies
import forms as formsmod
import models
import player_looks
import targets as targetsmod
import traffic
import ui
from city import City, PAVE_TOP, block_centre, road_line
from look import (audio, body, box_collider, camera, capsule_collider, light, part, particles,
                  scenery, sphere_collider)
from scene import Call, Clip, Controller, Events, Obj, Ref, Sprite, TemplateRef

# Start points: (x, z, yaw) on the middle of a road stretch, spread over the four quarters and
# the south; each faces along its road, into the city.
START_POINTS = [
    (road_line(3), block_centre(0), 0),      # south, on the middle north-south avenue, heading north
    (block_centre(1), road_line(5), 90),     # north-west, heading east
    (road_line(5), block_centre(2), 0),      # east, heading north
    (block_centre(4), road_line(1), -90),    # south-east, heading west
    (road_line(1), block_centre(4), 180),    # north-west, heading south
]

ROAD_BLOCKS = targetsmod.ROAD_BLOCKS

FORM_NAMES = ["robot", "car", "bike", "helicopter", "plane"]


def forward(yaw):
    r = math.radians(yaw)
    return math.sin(r), math.cos(r)


def route_points(k, count, spacing):
    """Points on the road ahead of start point k."""
    return targetsmod.route_points(START_POINTS[k], count, spacing)


def stretches_of(points):
    """The (axis, road, stretch) road pieces the points lie on."""
    out = set()
    for (x, z, _yaw) in points:
        for axis, across, along in (("NS", x, z), ("EW", z, x)):
            i = round((across + citymod.HALF) / citymod.PITCH)
            if abs(across - road_line(i)) <= citymod.ROAD / 2 + 1:
                b = int((along + citymod.HALF) // citymod.PITCH)
                out.add((axis, i, b))
    return out


class Level:
    def __init__(self, templates, content_dir):
        self.templates = templates
        self.content = content_dir
        self.roots = []

    def top(self, o):
        self.roots.append(o)
        return o

    def has_template(self, name):
        return name in self.templates or os.path.exists(os.path.join(self.content, "templates", name + ".json"))

    # --- the whole scene ---

    def build(self):
        self.city = City(self.templates)
        c = self.city
        c.ground()
        c.walls()
        c.roads()
        c.markings()
        c.canal()
        c.blocks()
        clear = set()
        for k in range(5):
            clear |= stretches_of([START_POINTS[k]] + route_points(k, ROAD_BLOCKS[k][1], ROAD_BLOCKS[k][2]))
        c.parked_cars(clear | enemies.road_stretches())
        self.top(scenery(c.root))
        self.top(traffic.build())

        self.environment()
        self.top(decor.build())
        self.start_points()
        self.forms()
        self.animrobot()
        self.effects()
        self.level_content()
        self.tutorial_props()
        self.intro_cameras()
        self.weapons()
        self.failure_volume()
        self.hud()
        self.vehicle_controls()
        self.dialogs()
        self.main_camera()
        self.controls()
        self.intro()
        self.briefing_starter()
        formsmod.equip(self)
        return self.roots

    # --- world ---

    def environment(self):
        sun = self.top(Obj("Sun", pos=(0, 200, 0), rot=(50, -35, 0)))
        light(sun, "directional", (1.0, 0.96, 0.88), 1.1)
        sun.comp("skyboxrotation", speed=0.5)

    def start_points(self):
        g = self.top(Obj("StartPoints"))
        self.playerpos = []
        for k, (x, z, yaw) in enumerate(START_POINTS):
            p = Obj("Playerpos%d" % k, pos=(x, 0.3, z), rot=(0, yaw, 0))
            g.add(p)
            self.playerpos.append(p)

    # --- the player forms ---

    def nozzle(self, name, pos):
        # Tilted down so that a form's rockets and rounds meet the road some 35 ahead of it
        # (from the air, further): targets on the road lie in the line of fire.
        n = Obj("rocketnozzle", pos=pos, rot=(arms.NOZZLE_PITCH[name], 0, 0))
        audio(n, "rocket_launch", volume=0.9)
        fields = {"muzzlePoint": Ref(n), "speed": 60, "rocketsound": Clip("rocket_launch"),
                  "player": Ref(n, needs="AudioSource")}
        if self.has_template("PlayerRocket"):
            fields = dict({"bullet": TemplateRef("PlayerRocket")}, **fields)
        n.comp("Rocketbombing", **fields)
        return n

    def form(self, name, parts, nozzle, collider, mass, fly, loop_clip, active):
        x, z, yaw = START_POINTS[0]
        o = self.top(Obj(name, pos=(x, 0.3, z), rot=(0, yaw, 0), tag="Player", active=active))
        body(o, mass=mass, freeze_rotation=True, angular_drag=0.5)
        collider(o)
        audio(o, loop_clip, loop=True, volume=0.5)
        o.comp(fly)
        o.comp("DamageManager", HitSound=[Clip("melee_hit")])
        for p in parts:
            o.add(p)
        o.add(self.nozzle(name, nozzle))
        return o

    def forms(self):
        # The robot: the camera anchors ride on it, and it holds the weapon models.
        robot = self.form("robot", player_looks.robot_models(), (1.3, 6.75, 2.0),
                          lambda o: capsule_collider(o, radius=1.6, height=7.6, center=(0, 3.8, 0)),
                          mass=90, fly="Roboflycontroler", loop_clip="footstep", active=True)
        robot.comp("Animator", controller=Controller("Robot"))
        robot.comp("JoyStickHandler", footstepsound=Clip("footstep"), audio=Ref(robot, needs="AudioSource"))
        self.camera_anchor = robot.add(Obj("CameraAnchor", pos=(0, 4, 0)))
        self.closeup_anchor = robot.add(Obj("CloseUpAnchor", pos=(0, 3, 0)))
        self.playercam = robot.add(Obj("PlayerCamAnchor", pos=(0, 12, -24)))
        self.playercam1 = robot.add(Obj("PlayerCamAnchor1", pos=(0, 5, 0)))
        arm = robot.add(Obj("WeaponMount", pos=(2.0, 3.2, 0.9)))
        self.robot_weapons = []
        looks = [
            ("Gatling", [part("Barrel", "cylinder", "RobotDark", (0, 0, 0.8), (0.35, 1.6, 0.35), rot=(90, 0, 0)),
                         part("Drum", "cylinder", "RobotSteel", (0, 0, 0), (0.6, 0.5, 0.6), rot=(90, 0, 0))]),
            ("Laser", [part("Emitter", "cylinder", "RobotSteel", (0, 0, 0.6), (0.3, 1.2, 0.3), rot=(90, 0, 0)),
                       part("Lens", "sphere", "GlowCyan", (0, 0, 1.25), (0.35, 0.35, 0.2))]),
            ("Cannon", [part("Barrel", "cylinder", "RobotDark", (0, 0, 0.9), (0.55, 1.8, 0.55), rot=(90, 0, 0))]),
            ("MissileLauncher", [part("Box", "box", "RobotDark", (0, 0.1, 0.3), (0.7, 0.6, 1.2)),
                          part("Tip", "cone", "RocketRed", (0, 0.1, 1.0), (0.3, 0.3, 0.3), rot=(90, 0, 0))]),
        ]
        for k, (name, ps) in enumerate(looks):
            w = Obj(name, active=(k == 0))
            for p in ps:
                w.add(p)
            arm.add(w)
            self.robot_weapons.append(w)
        self.robot = robot

        car = self.form("car", models.car_parts(), (0, 2.9, 1.6),
                        lambda o: box_collider(o, size=(2.8, 2.4, 6.0), center=(0, 1.2, 0)),
                        mass=1200, fly="Carflycontroler", loop_clip="engine_loop", active=False)
        car.comp("Animator", controller=Controller("Leopard"))
        car.comp("LeopardJoyStick", footstepsound=Clip("engine_loop"), audio=Ref(car, needs="AudioSource"))
        self.truck_cam = car.add(Obj("TruckCamAnchor", pos=(0, 3, -2)))
        bike = self.form("bike", models.bike_parts(), (0, 1.2, 2.2),
                         lambda o: box_collider(o, size=(0.7, 2.4, 2.4), center=(0, 1.2, 0)),
                         mass=250, fly="BikeflyContrloler", loop_clip="engine_loop", active=False)
        main_rotor = [ui_comp("Rotate")]
        tail_rotor = [ui_comp("rotation", speed=900)]
        heli = self.form("helicopter", models.helicopter_parts(main_rotor, tail_rotor), (0, 1.5, 3.6),
                         lambda o: box_collider(o, size=(3.4, 4.2, 9.6), center=(0, 2.1, -2.3)),
                         mass=2500, fly="Helicoptercontroler", loop_clip="heli_loop", active=False)
        plane = self.form("plane", models.plane_parts(), (0, 1.2, 7.0),
                          lambda o: box_collider(o, size=(13.4, 3.2, 12.0), center=(0, 1.6, 0)),
                          mass=3000, fly="PlaneControler", loop_clip="jet_loop", active=False)
        self.players = [robot, car, bike, heli, plane]
        player_looks.dress(robot, car, bike)

    def animrobot(self):
        x, z, yaw = START_POINTS[0]
        a = self.top(models.transformation_model("Animrobot"))
        a.pos, a.rot, a.active = (x, 0.3, z), (0, yaw, 0), False
        a.comp("Animator", controller=Controller("TransformationModel"))
        a.comp("Tranformationplayer")
        self.anim_robot = a

    def effects(self):
        g = self.top(Obj("TransformEffects"))
        self.effect_objects = []
        pieces = [
            ("EnergyRing", "cylinder", "GlowCyanClear", (9, 0.3, 9), (0.3, 0.8, 1.0, 1), 60, 0.8),
            ("Sparks", "sphere", "GlowOrangeClear", (1.5, 1.5, 1.5), (1.0, 0.7, 0.2, 1), 120, 0.6),
            ("LightColumn", "cylinder", "GlowWhiteClear", (3, 16, 3), (0.8, 0.9, 1.0, 1), 40, 1.2),
        ]
        for name, shape, mat, size, color, rate, life in pieces:
            e = Obj(name, active=False)
            e.add(part("Glow", shape, mat, (0, 0, 0), size))
            particles(e, color=color, rate=rate, lifetime=(life * 0.6, life), speed=(3, 7), size=(0.3, 0.8),
                      radius=size[0] / 2)
            audio(e, "transform", volume=0.6)
            g.add(e)
            self.effect_objects.append(e)

    # --- levels ---

    def level_content(self):
        self.top(targetsmod.combat_hud(self))
        self.top(targetsmod.player_health(self))
        m1 = self.top(Obj("Mode1"))
        m2 = self.top(Obj("Mode2"))
        tg = self.top(Obj("Targets"))
        self.mode1, self.mode2, self.target_groups, self.goals = [], [], [], []
        # Each level's set is a chunk of its own: a load builds only the level played.
        for k in range(10):
            g = Obj("Level%d" % k, active=False)
            g.chunk = "Wix03GamePlay_Mode1_Level%d" % k
            m1.add(g)
            self.mode1.append(g)
        for k in range(10):
            g = Obj("Level%d" % k, active=False)
            g.chunk = "Wix03GamePlay_Mode2_Level%d" % k
            m2.add(g)
            self.mode2.append(g)
        # What each level is about: its targets, enemies and tutorial.
        targetsmod.build(self, START_POINTS)
        enemies.build(self)
        city_droids.dress(self)
        for k in range(6):
            g = Obj("Targets%d" % k, active=False)
            if k < 5:
                x, z = targetsmod.goal_point(START_POINTS, k)
            else:
                x, z = block_centre(2), block_centre(2)
            goal = Obj("Goal", pos=(x, 0, z))
            goal.add(part("Beacon", "cylinder", "GlowBeacon", (0, 15, 0), (2.5, 30, 2.5)))
            g.add(goal)
            tg.add(g)
            self.target_groups.append(g)
            self.goals.append(goal)

    def tutorial_props(self):
        """The car and the robot that the road-clearing levels put away until the tutorial."""
        x, z, _ = START_POINTS[0]
        car = Instance_of(self.templates["ParkedCar"], "TutorialCar", (x + 5.5, 0.04, z + 14), (0, 0, 0))
        self.tutorial_car = self.top(car)
        r = models.robot_model("TutorialRobot")
        r.pos, r.rot = (x - 10.4, PAVE_TOP, z + 22), (0, 120, 0)
        capsule_collider(r, radius=1.6, height=7.6, center=(0, 3.8, 0))
        self.tutorial_robot = self.top(r)

    def intro_cameras(self):
        g = self.top(Obj("IntroCameras"))
        spots = [
            ("Cam0", (block_centre(2), 30, block_centre(2)), 45),
            ("Cam1", (road_line(3), 12, road_line(3)), 180),
            ("Cam2", (road_line(5), 4, road_line(1)), -90),
            ("Cam3", (road_line(1), 3, citymod.CANAL_N + 8), 90),
            ("Cam4", (road_line(3), 60, road_line(4)), 0),
        ]
        self.intro_cams = []
        for name, pos, yaw in spots:
            c = Obj(name, pos=pos, rot=(0, yaw, 0))
            g.add(c)
            self.intro_cams.append(c)

    def weapons(self):
        g = self.top(Obj("Weapons"))
        self.weapon_objects = [g.add(w) for w in arms.weapon_system(self.controls_obj)]

    def failure_volume(self):
        canal = self.city.root.child("Canal")
        mid = (citymod.CANAL_N + citymod.CANAL_S) / 2
        v = Obj("FailVolume", pos=(0, (citymod.WATER_Y + citymod.CANAL_FLOOR) / 2 + 0.5, mid))
        box_collider(v, size=(2 * citymod.GROUND_EW, citymod.WATER_Y - citymod.CANAL_FLOOR + 1,
                              citymod.CANAL_N - citymod.CANAL_S - 1), trigger=True)
        v.comp("Yol666MissionFail")
        canal.add(v)
        self.fail_volume = v

    # --- the HUD ---

    def hud(self):
        h = self.top(ui.canvas("HUD", order=0))
        self.hud_canvas = h
        goal = ui.panel("GoalPanel", pos=(30, -30), size=(430, 190), anchor="topleft", color=ui.PANEL)
        self.goal_text = goal.add(ui.label("GoalText", "Shoot 0 Droids", pos=(0, 55), size=(400, 56), font=40,
                                           color=ui.GOLD, bold=True))
        self.level_text = goal.add(ui.label("LevelText", "Level 1", pos=(0, 0), size=(400, 50), font=36))
        self.counter_text = goal.add(ui.label("CounterText", "0/0", pos=(0, -55), size=(400, 56), font=44, bold=True))
        h.add(goal)
        self.timebg = ui.panel("TimerBackground", pos=(0, -30), size=(260, 96), anchor="top", color=ui.PANEL)
        self.time_text = self.timebg.add(ui.label("TimeText", "00:00", size=(240, 90), font=60, bold=True))
        h.add(self.timebg)
        self.pause_button = h.add(ui.button("PauseButton", "II", pos=(-30, -30), size=(110, 110), anchor="topright",
                                            color=ui.BUTTON_GREY, font=52))
        self.minimap = ui.panel("Minimap", pos=(30, -240), size=(260, 260), anchor="topleft", color="#1d2b1ccc")
        self.minimap.add(ui.panel("PlayerMarker", size=(22, 22), color=ui.GOLD, sprite="Circle", raycast=False))
        h.add(self.minimap)
        self.zoom = h.add(ui.button("ZoomButton", "+", pos=(-160, -30), size=(110, 110), anchor="topright",
                                    color=ui.BUTTON_GREY, font=52))
        self.statement_panel = ui.panel("MissionStatement", pos=(0, -150), size=(1300, 230), anchor="top",
                                        active=False)
        self.statement_panel.add(ui.label("Title", "MISSION", pos=(0, 75), size=(1200, 60), font=44, color=ui.GOLD,
                                          bold=True))
        self.statement_text = self.statement_panel.add(
            ui.label("StatementText", "Destroy the targets before the time runs out.", pos=(0, -20),
                     size=(1220, 140), font=34))
        h.add(self.statement_panel)
        self.lock_text = h.add(ui.label("LockText", "Will be unlocked at level 2", pos=(0, 140), size=(1000, 80),
                                        font=44, color=ui.GOLD, bold=True, active=False))
        self.unlock_heliplane = h.add(ui.label("UnlockHeliplane_text", "Helicopter and plane unlock at level 6",
                                               pos=(0, 60), size=(1100, 80), font=44, color=ui.GOLD, bold=True,
                                               active=False))
        self.hint1 = h.add(ui.label("HintText1", "Transform with the buttons on the right", pos=(0, -60),
                                    size=(1100, 70), font=36, active=False))
        self.hint2 = h.add(ui.label("HintText2", "Shoot the targets to clear the road", pos=(0, -140),
                                    size=(1100, 70), font=36, active=False))
        self.skip = h.add(ui.button("SkipButton", "Skip", pos=(0, 60), size=(240, 90), anchor="bottom",
                                    color=ui.BUTTON_GREY))
        self.game_controls(h)

    def game_controls(self, h):
        gc = ui.group("GameControls")
        h.add(gc)
        self.game_controls_obj = gc
        main = {"xAction": "Rotate", "xAxis": "Y", "xSpeed": 80, "yAction": "LocalTranslate", "yAxis": "Z",
                "ySpeed": 10}
        self.stick = gc.add(stick("playerjoystick", (60, 60), main))
        second = {"xAction": "Rotate", "xAxis": "Y", "xSpeed": 60, "yAction": "None"}
        self.stick2 = gc.add(stick("player2joystick", (-60, 60), second, anchor="bottomright"))
        forms = ui.group("FormButtons")
        gc.add(forms)
        self.form_buttons = {}
        labels = {"robot": "ROBOT", "car": "CAR", "bike": "BIKE", "helicopter": "HELI", "plane": "JET"}
        # A column on the right edge, the robot on top.
        for k, name in enumerate(FORM_NAMES):
            b = ui.button(name.capitalize() + "Button", labels[name], pos=(-30, 430 + (4 - k) * 96), size=(150, 84),
                          anchor="bottomright", font=32)
            forms.add(b)
            self.form_buttons[name] = b
        self.snake_cover = lock_cover("Snakebtn")
        self.form_buttons["car"].add(self.snake_cover)
        self.bike_cover = lock_cover("Carbtn")
        self.form_buttons["bike"].add(self.bike_cover)
        self.fire_button = gc.add(ui.button("FireButton", "FIRE", pos=(-380, 60), size=(170, 170), anchor="bottomright",
                                            color=ui.BUTTON_RED, sprite="Circle", font=40))
        self.weapon_fire = gc.add(ui.button("WeaponFireButton", "GUN", pos=(-580, 60), size=(140, 140),
                                            anchor="bottomright", color=ui.BUTTON_YELLOW, sprite="Circle",
                                            text_color=ui.TEXT_DARK, font=36))
        self.weapon_change = gc.add(ui.button("WeaponChangeButton", "SWAP", pos=(-580, 230), size=(140, 90),
                                              anchor="bottomright", color=ui.BUTTON_GREY, font=30))
        self.takeoff = gc.add(ui.button("TakeOffButton", "FLY", pos=(-390, 260), size=(150, 90), anchor="bottomright",
                                        color=ui.BUTTON_GREEN))
        self.land = gc.add(ui.button("LandButton", "LAND", pos=(-390, 260), size=(150, 90), anchor="bottomright",
                                     color=ui.BUTTON_YELLOW, text_color=ui.TEXT_DARK, active=False))

    def vehicle_controls(self):
        def pedal_set(name, buttons):
            c = self.top(ui.canvas(name, order=1, active=False))
            for label, pos, anchor, color in buttons:
                c.add(ui.button(label, label.upper(), pos=pos, size=(180, 150), anchor=anchor, color=color, font=34))
            return c
        self.car_controls = pedal_set("CarControls", [
            ("Left", (60, 60), "bottomleft", ui.BUTTON_GREY),
            ("Right", (270, 60), "bottomleft", ui.BUTTON_GREY),
            ("Brake", (-380, 60), "bottomright", ui.BUTTON_RED),
            ("Gas", (-170, 60), "bottomright", ui.BUTTON_GREEN),
            ("Nitro", (-170, 240), "bottomright", ui.BUTTON),
        ])
        self.bike_controls = pedal_set("BikeControls", [
            ("Left", (60, 60), "bottomleft", ui.BUTTON_GREY),
            ("Right", (270, 60), "bottomleft", ui.BUTTON_GREY),
            ("Brake", (-380, 60), "bottomright", ui.BUTTON_RED),
            ("Throttle", (-170, 60), "bottomright", ui.BUTTON_GREEN),
        ])

    # --- dialogs ---

    def dialogs(self):
        d = self.top(ui.canvas("Dialogs", order=10))
        self.dialog_canvas = d
        self.dialog = {}

        def add(key, name, title, body, buttons, size=(1000, 640), title_color=ui.GOLD):
            root, win = ui.dialog(name, title, body, size=size, title_color=title_color)
            n = len(buttons)
            width = 260
            for k, (caption, op, color) in enumerate(buttons):
                x = (k - (n - 1) / 2) * (width + 40)
                win.add(ui.button(caption.replace(" ", "") + "Button", caption,
                                  [Call(self.main_cam_ref(), "Zeb666GameDialogs", op)] if isinstance(op, str) else op,
                                  pos=(x, -size[1] / 2 + 90), size=(width, 100), color=color))
            d.add(root)
            self.dialog[key] = root
            return root, win

        restart = ("Restart", "Btn_Restart", ui.BUTTON)
        home = ("Home", "Btn_Main", ui.BUTTON_GREY)
        add("paused", "PauseDialog", "PAUSED", "The city waits for you.",
            [("Resume", "Btn_Resume", ui.BUTTON_GREEN), restart, home])
        _, win = add("success", "SuccessDialog", "LEVEL COMPLETE", None,
                     [("Next", "Btn_Next", ui.BUTTON_GREEN), restart, home])
        self.completed_text = win.add(ui.label("CompletedText", "Congratulations", pos=(0, 40), size=(880, 200),
                                               font=40))
        add("failed", "FailedDialog", "MISSION FAILED", "The enemy got the better of you this time.",
            [restart, home], title_color="#ff6a5a")
        add("timesup", "TimesUpDialog", "TIME UP", "The time for this mission has run out.", [restart, home],
            title_color="#ff6a5a")
        add("gameover", "GameOverDialog", "GAME OVER", "Your robot is destroyed.", [restart, home],
            title_color="#ff6a5a")
        _, win = add("health", "GetHealthDialog", "LOW HEALTH", "Get full health and carry on fighting?",
                     [("Get Health", "GameResume", ui.BUTTON_GREEN)])
        win.add(cross_button([Call(self.main_cam_ref(), "Zeb666GameDialogs", "cross")], (1000, 640)))
        _, win = add("nitros", "GetMoreNitrosDialog", "OUT OF NITRO", "Get more nitro boosts for your car?",
                     [("Get Nitros", "GameResume", ui.BUTTON_GREEN)])
        win.add(cross_button([Call(self.main_cam_ref(), "Zeb666GameDialogs", "Nitrocross")], (1000, 640)))
        add("direction", "DirectionPanel", "HOW TO PLAY",
            "Left stick: walk and steer. Right stick: turn. Buttons on the right: transform. FIRE: rockets. "
            "FLY and LAND: take off and land.", [("Play", "PlayGame", ui.BUTTON_GREEN)], size=(1200, 700))
        _, win = add("mission", "MissionDialog", "MISSION", None, [], size=(1100, 600))
        self.mission_text = win.add(ui.label("MissionText", "Defend the city.", pos=(0, 20), size=(980, 260), font=38))
        win.add(ui.button("OkButton", "OK", [Call(self.dialog["mission"], "GameObject", "SetActive", False),
                                             Call(self.main_cam_ref(), "Zeb666GameDialogs", "ShowUI")],
                          pos=(0, -210), size=(260, 100), color=ui.BUTTON_GREEN))
        # The briefing of the mission start: its text is the level's, its button starts the mission.
        root, win = ui.dialog("BriefingDialog", "MISSION BRIEFING", None, size=(1300, 760))
        self.briefing_text = win.add(ui.label("BriefingText", "Defend your city.", pos=(0, 30), size=(1180, 420),
                                              font=36))
        self.briefing_start = win.add(ui.button("StartButton", "START", [], pos=(0, -290), size=(320, 110),
                                                color=ui.BUTTON_GREEN, font=48))
        d.add(root)
        self.briefing = root

    def main_cam_ref(self):
        return Ref(self.main_cam_placeholder)

    # --- the camera, the controller, the intro ---

    def main_camera(self):
        cam = self.main_cam_placeholder
        x, z, yaw = START_POINTS[0]
        cam.pos = (x, 14, z - 44)
        cam.rot = (10, 0, 0)
        camera(cam, fov=60, near=0.3, far=1500)
        audio(cam, "level_music", loop=True, volume=0.6, play_on_awake=True)
        t = Ref
        cam.comp("Zeb666GameDialogs",
                 paused=t(self.dialog["paused"]), success=t(self.dialog["success"]), failed=t(self.dialog["failed"]),
                 timesup=t(self.dialog["timesup"]), gameover=t(self.dialog["gameover"]),
                 btn_Paused=t(self.pause_button), timebg=t(self.timebg), GameControls=t(self.game_controls_obj),
                 rcccanvas=t(self.car_controls), zoomSprite=t(self.zoom), DiagetHealth=t(self.dialog["health"]),
                 GetMoreNitros=t(self.dialog["nitros"]), DirectionPanal=t(self.dialog["direction"]),
                 DialogMission=t(self.dialog["mission"]), buttonSound=Clip("click"))
        cam.comp("TimeController", enabled=False, timeTM=Ref(self.time_text, needs="Text"),
                 buttonPaused=t(self.pause_button), GameControls=t(self.game_controls_obj), zoomSprite=t(self.zoom))
        cam.comp("SmoothFollow", target=Ref(self.camera_anchor), distance=44, height=10, heightDamping=3,
                 rotationDamping=50, playercam=Ref(self.playercam), playercam1=Ref(self.playercam1),
                 truck_camrotation=Ref(self.truck_cam))
        arrow = Obj("GuideArrow", pos=(0, -3.2, 12), active=False)
        arrow.add(part("Shaft", "box", "GlowGreen", (0, 0, -0.4), (0.35, 0.2, 1.6)))
        arrow.add(part("Head", "cone", "GlowGreen", (0, 0, 0.7), (1.0, 0.9, 0.3), rot=(90, 0, 0)))
        arrow.comp("LookAtFInalPos", **{"target%d" % (k + 1): Ref(self.goals[k]) for k in range(5)})
        cam.add(arrow)
        self.arrow = arrow
        # Buttons that talk to the camera's components.
        self.pause_button.get("Button").fields["onClick"] = Events([Call(cam, "TimeController", "Pasue")])
        self.briefing_start.get("Button").fields["onClick"] = Events([Call(self.mission_start, "startmission",
                                                                           "StartMission")])

    def controls(self):
        c = self.controls_obj
        audio(c, "transform")
        t = Ref
        c.comp("Zeb888RoboTransformControler",
               Animrobot=t(self.anim_robot), Mapplayer=t(self.minimap), UnlockHeliplane_text=t(self.unlock_heliplane),
               missionStatement=t(self.statement_panel), car=t(self.tutorial_car), robo=t(self.tutorial_robot),
               arrow=t(self.arrow), players=[t(p) for p in self.players],
               playercams=[t(self.camera_anchor), t(self.closeup_anchor)],
               playercanvas=[t(self.car_controls), t(self.bike_controls)],
               transformeffects=[t(e) for e in self.effect_objects],
               flyuibtns=[t(self.takeoff), t(self.land)], p_joystick=t(self.stick), p_jJoystick2=t(self.stick2),
               Mode1=[t(g) for g in self.mode1], Mode2=[t(g) for g in self.mode2],
               Playerpos=[t(p) for p in self.playerpos], targets=[t(g) for g in self.target_groups],
               statement=Ref(self.statement_text, needs="Text"), completed=Ref(self.completed_text, needs="Text"),
               TotalCarstext=Ref(self.counter_text, needs="Text"), leveltext=Ref(self.level_text, needs="Text"),
               totalstatementtext=Ref(self.goal_text, needs="Text"), lockText=Ref(self.lock_text, needs="Text"),
               showText1=t(self.hint1), showText2=t(self.hint2), Snakebtn=t(self.snake_cover),
               Carbtn=t(self.bike_cover), audio=Ref(c, needs="AudioSource"), transformsound=Clip("transform"))
        kills = {"bulletCarExplosion": "CarExplosion", "dummyCar": "CarWreck", "dummydroid": "DroidWreck",
                 "robotDummy": "RobotWreck", "tankDummy": "TankWreck"}
        c.comp("RocketColisionChecker", **{f: TemplateRef(t) for f, t in kills.items() if self.has_template(t)})
        c.comp("WeaponController", WeaponLists=[t(w) for w in self.weapon_objects],
               roboweaponlist=[t(w) for w in self.robot_weapons], CurrentWeapon=0,
               images=[Sprite(s) for s in ("White", "Circle", "SoftCircle", "White")],
               weaponsbuttons=t(self.weapon_change))
        # The form buttons, the fly buttons, the fire buttons and the lock covers.
        ctl = "Zeb888RoboTransformControler"
        for name, b in self.form_buttons.items():
            b.get("Button").fields["onClick"] = Events([Call(c, ctl, "start_transformationto_Obj", name)])
        self.snake_cover.get("Button").fields["onClick"] = Events([Call(c, ctl, "locktext", "leopard")])
        self.bike_cover.get("Button").fields["onClick"] = Events([Call(c, ctl, "locktext", "bike")])
        self.takeoff.get("Button").fields["onClick"] = Events([Call(c, ctl, "onflymode", True)])
        self.land.get("Button").fields["onClick"] = Events([Call(c, ctl, "onflymode", False)])
        self.fire_button.get("Button").fields["onClick"] = Events([Call(c, ctl, "onfire")])
        # The weapon system fires while its button is held.
        fire = self.weapon_fire.get("Button").fields
        fire["onClick"] = Events([])
        fire["onPress"] = Events([Call(c, "WeaponController", "onfireweapon", True)])
        fire["onRelease"] = Events([Call(c, "WeaponController", "onfireweapon", False)])
        self.weapon_change.get("Button").fields["onClick"] = Events([Call(c, "WeaponController",
                                                                          "changeweaponsystem")])

    def intro(self):
        s = self.intro_obj
        audio(s, "melee_hit", volume=0.8)
        cams = self.intro_cams
        s.comp("Start_game", dialogmission=Ref(self.dialog["mission"]), animationstopbt=Ref(self.skip),
               cam=Ref(cams[0]), cam1=Ref(cams[1]), cam2=Ref(cams[2]), cam3=Ref(cams[3]), cam4=Ref(cams[4]),
               maincam=Ref(self.camera_anchor), metalsound=Clip("melee_hit"), audio=Ref(s, needs="AudioSource"),
               statementtxt=Ref(self.mission_text, needs="Text"))
        self.skip.get("Button").fields["onClick"] = Events([Call(s, "Start_game", "stopstartanim")])

    def briefing_starter(self):
        m = self.mission_start
        audio(m, "click")
        m.comp("startmission", counter=[], maincam=Ref(self.camera_anchor), missionDialoge=Ref(self.briefing),
               statementtxt=Ref(self.briefing_text, needs="Text"), btnsound=Clip("click"))


def build_level(templates, content_dir):
    lv = Level(templates, content_dir)
    # The objects that others point at before they are filled in.
    lv.main_cam_placeholder = Obj("Main Camera", tag="MainCamera")
    lv.controls_obj = Obj("Controls", tag="controls")
    lv.intro_obj = Obj("StartGame")
    lv.mission_start = Obj("MissionStart")
    roots = lv.build()
    roots.insert(0, lv.controls_obj)
    roots.insert(0, lv.main_cam_placeholder)
    roots += [lv.intro_obj, lv.mission_start]
    return roots, lv


# --- small helpers ---

def ui_comp(type_, **fields):
    from scene import Comp
    return Comp(type_, **fields)


def Instance_of(template, name, pos, rot):
    from scene import Instance
    return Instance(template, name, pos=pos, rot=rot)


def stick(name, pos, axes, anchor="bottomleft"):
    o = ui.joystick(name, pos, anchor, radius=130, active=False)
    o.get("Joystick").fields.update(axes)
    return o


def lock_cover(name):
    """A cover over a locked form button; pressing it says when the form unlocks."""
    o = Obj(name, active=False)
    ui.rect(o, (0, 0), (0, 0), stretch=True)
    ui.image(o, "#000000c8")
    o.comp("Button", onClick=Events([]))
    o.add(ui.label("Text", "LOCKED", size=(0, 0), font=26, color=ui.GOLD, bold=True, stretch=True))
    return o


def cross_button(calls, window_size):
    return ui.button("CrossButton", "X", calls, pos=(window_size[0] / 2 - 60, window_size[1] / 2 - 60),
                     size=(90, 90), color=ui.BUTTON_RED, font=44)
