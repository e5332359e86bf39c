"""The start-up scene and the front-end screens: the main menu over a street of the city, the
player selection in the showroom, the mode selection and the two level grids with their
loading panel.

Layouts are for the 1920x1080 reference canvas. A 4:3 window makes the canvas 1662 wide and
1246 high, so whatever is anchored at the centre stays within 830 units to either side, and
what must reach an edge is anchored to it.
"""
import os

import backdrop
import showroom
import ui
from look import audio, camera, light, part
from scene import Call, Clip, Obj, Ref

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.abspath(os.path.join(HERE, "..", "..", "content"))

MENU_BG = "#0d1b2a"
SHADE = "#07101ccc"
INK = "#0a1420"
PALE = "#c9d6e6"

# The scenes of the build list that the front end makes, by name.
MODE_SCENES = ("Zeb666_MissionOneSelection", "Zeb666_MissionTwoSelection")


def click_on(obj):
    """An audio source on `obj` that plays the button click, and the call that plays it."""
    audio(obj, "click")
    return Call(obj, "AudioSource", "play")


def icon(name, sprite, pos=(0, 0), size=(64, 64), color=ui.WHITE, anchor="center", active=True):
    return ui.panel(name, pos=pos, size=size, color=color, anchor=anchor, sprite=sprite, raycast=False, active=active)


def shadowed(name, text, pos, size, font, color=ui.GOLD, anchor="center", offset=5):
    """A bold text with a dark drop shadow, readable over the 3D backdrop."""
    g = ui.group(name, pos=pos, size=size, anchor=anchor, stretch=False)
    g.add(ui.label("Shadow", text, pos=(offset, -offset), size=size, font=font, color="#000000b0", bold=True))
    g.add(ui.label("Text", text, size=size, font=font, color=color, bold=True))
    return g


def icon_button(name, caption, sprite, calls, pos, size=(440, 120), color=ui.BUTTON, anchor="center", font=52,
                active=True):
    """A wide button with an icon at its left and a caption."""
    b = ui.button(name, None, calls, pos=pos, size=size, color=color, anchor=anchor, active=active)
    h = size[1]
    b.add(icon("Icon", sprite, pos=(-size[0] / 2 + h * 0.55, 0), size=(h * 0.55, h * 0.55)))
    b.add(ui.label("Text", caption, pos=(h * 0.3, 0), size=(size[0] - h * 1.2, h), font=font, bold=True))
    return b


def round_button(name, caption, sprite, calls, pos, anchor="center", color=ui.PANEL, size=120, active=True):
    """A square icon button with its caption beneath."""
    b = ui.button(name, None, calls, pos=pos, size=(size, size), color=color, anchor=anchor, active=active)
    b.add(icon("Icon", sprite, size=(size * 0.55, size * 0.55)))
    b.add(ui.label("Caption", caption, pos=(0, -size / 2 - 28), size=(260, 44), font=26, color=ui.WHITE, bold=True))
    return b


def back_button(calls):
    b = ui.button("BackButton", None, calls, pos=(50, 50), size=(250, 100), color=ui.BUTTON_GREY, anchor="bottomleft")
    b.add(icon("Icon", "ArrowLeft", pos=(-80, 0), size=(56, 56)))
    b.add(ui.label("Text", "BACK", pos=(25, 0), size=(160, 100), font=44, bold=True))
    return b


def header(c, title, subtitle=None):
    """The title band across the top of a screen."""
    band = ui.panel("Header", size=(0, 170), anchor="top", color=SHADE, raycast=False)
    band.get("RectTransform").fields.update(anchorMin=[0, 1], anchorMax=[1, 1])
    edge = band.add(ui.panel("Edge", size=(0, 6), anchor="bottom", color=ui.PANEL_EDGE, raycast=False))
    edge.get("RectTransform").fields.update(anchorMin=[0, 0], anchorMax=[1, 0])
    band.add(ui.label("Title", title, pos=(0, 18 if subtitle else 0), size=(1500, 110), font=80, color=ui.GOLD,
                      bold=True))
    if subtitle:
        band.add(ui.label("Subtitle", subtitle, pos=(0, -52), size=(1500, 50), font=32, color=PALE))
    c.add(band)
    return band


def menu_camera(pos, rot, background=None, fov=55):
    cam = Obj("Main Camera", pos=pos, rot=rot, tag="MainCamera")
    camera(cam, fov=fov, near=0.3, far=900, background=background)
    audio(cam, "menu_music", loop=True, volume=0.6, play_on_awake=True)
    return cam


# --- start-up ---

def startup():
    # The loader comes last: the main menu replaces this scene from inside its start, so no
    # other object of this scene may still be waiting to start after it.
    loader = Obj("StartupLoader")
    loader.comp("StartupLoader")
    c = ui.canvas("Canvas")
    c.add(ui.panel("Background", size=(0, 0), color="#000000", stretch=True, raycast=False))
    c.add(ui.label("Title", "MORPHBOT", pos=(0, 60), size=(1400, 160), font=120, color=ui.GOLD, bold=True))
    c.add(ui.label("Loading", "Loading...", pos=(0, -80), size=(800, 80), font=44))
    return [c, loader]


# --- the main menu ---

def privacy_text():
    with open(os.path.join(CONTENT, "text", "privacy_policy.txt"), encoding="utf-8") as f:
        return f.read().strip()


def text_height(text, width, font):
    """A generous guess at the height of wrapped text: a little empty room at its end does no
    harm, a line beyond the content's end could never be scrolled to."""
    per_line = max(1, int(width / (font * 0.6)))
    lines = 0
    for paragraph in text.split("\n"):
        lines += max(1, -(-len(paragraph) // per_line))
    return lines * font * 1.25


def main_menu(templates):
    roots = []
    street = backdrop.street(templates)
    roots.append(street)
    hero = showroom.variant_model(0, "Robot")
    hero.pos = (1.5, 0.04, 0)
    hero.rot = (0, 195, 0)
    roots.append(hero)
    # The camera swings slowly to and fro in front of the robot, always turned to it.
    # It looks past the robot's left, so the robot stands right of the buttons.
    look = Obj("LookTarget", pos=(-4.5, 5.2, 2))
    roots.append(look)
    path = Obj("CameraPath")
    for k, (x, y, z) in enumerate(((-6.5, 3.0, -17), (-3, 3.6, -20), (1.5, 4.2, -21), (5.5, 3.6, -19),
                                   (7, 3.0, -16))):
        path.add(Obj("Node%d" % k, pos=(x, y, z)))
    roots.append(path)
    cam = menu_camera((-6.5, 3.0, -17), (0, 10, 0))
    cam.comp("SplineFollower", nodesRoot=Ref(path), duration=26, wrapMode="pingPong", orientation="none",
             easing="easeInOut")
    cam.comp("Lookat", player=Ref(look))
    roots.insert(0, cam)

    menu = Obj("MainMenu")
    audio(menu, "click")
    ads = Obj("Ads")
    ads.comp("TovarAds")
    roots += [ads, menu]

    c = ui.canvas("Canvas")
    roots.append(c)
    c.add(shadowed("Title", "MORPHBOT", pos=(0, -40), size=(1500, 190), font=170, anchor="top", offset=7))
    c.add(ui.label("Subtitle", "ROBOT  \u2022  CAR  \u2022  BIKE  \u2022  HELICOPTER  \u2022  PLANE", pos=(0, -235),
                   size=(1500, 50), font=34, color=ui.WHITE, anchor="top", bold=True))

    column = ui.group("Column", pos=(80, -40), size=(520, 560), anchor="left", stretch=False)
    c.add(column)
    play = icon_button("PlayButton", "PLAY", "Play", [Call(menu, "Zeb666_MainMenu_Ruk", "Play")], pos=(0, 160),
                       size=(500, 150), color=ui.BUTTON_GREEN, font=72)
    exitbt = icon_button("ExitButton", "EXIT", "Power", [Call(menu, "Zeb666_MainMenu_Ruk", "Exit")], pos=(0, -10),
                         size=(500, 110), color=ui.BUTTON_RED, font=52)
    column.add(play, exitbt)

    # Play leads on after a fixed wait: a bar shows it running.
    starting = ui.group("Starting", pos=(0, -170), size=(500, 100), stretch=False, active=False)
    starting.add(ui.panel("Back", size=(500, 100), color=SHADE, raycast=False))
    starting.add(ui.label("Text", "GET READY...", pos=(0, 20), size=(460, 50), font=34, color=ui.GOLD, bold=True))
    starting.add(ui.panel("Track", pos=(0, -24), size=(440, 18), color="#ffffff30", raycast=False))
    fill = ui.panel("Fill", pos=(0, -24), size=(440, 18), color=ui.BUTTON_GREEN, raycast=False)
    fill.get("Image").fields.update(fillMethod="Horizontal", fillOrigin=0)
    starting.add(fill)
    starting.comp("FillOverTime", image=Ref(fill, needs="Image"), seconds=6)
    column.add(starting)
    play.get("Button").fields["onClick"].append(Call(starting, "GameObject", "SetActive", True))

    links = ui.group("Links", pos=(-70, 90), size=(460, 120), anchor="bottomright", stretch=False)
    links.get("RectTransform").fields["pivot"] = [1, 0]
    c.add(links)
    feedback = round_button("RateButton", "RATE", "Star", [Call(menu, "Zeb666_MainMenu_Ruk", "FeedBack")],
                            pos=(-340, 0), anchor="right", color=ui.BUTTON_YELLOW)
    more = round_button("MoreAppsButton", "MORE", "Apps", [Call(menu, "Zeb666_MainMenu_Ruk", "MoreApps")],
                        pos=(-200, 0), anchor="right")
    links.add(feedback, more)

    # The privacy policy: a panel with the text, shown and hidden by its own controller.
    policy = Obj("PrivacyPolicy")
    roots.append(policy)
    privacy_button = round_button("PrivacyButton", "PRIVACY", "Shield", [], pos=(-60, 0), anchor="right")
    links.add(privacy_button)
    panel = ui.group("PrivacyPanel", active=False)
    panel.add(ui.dim())
    win = ui.panel("Window", size=(1300, 860), color=ui.PANEL)
    panel.add(win)
    win.add(ui.panel("Frame", pos=(0, 424), size=(1300, 12), color=ui.PANEL_EDGE, raycast=False))
    win.add(ui.label("Title", "PRIVACY POLICY", pos=(0, 350), size=(1100, 90), font=60, color=ui.GOLD, bold=True))
    view = ui.panel("Viewport", pos=(0, -40), size=(1180, 660), color="#0a142099")
    view.comp("ScrollRect", vertical=True, scrollSensitivity=60)
    policy_text = privacy_text()
    height = text_height(policy_text, 1100, 34) + 60
    content = ui.group("Content", pos=(0, 0), size=(1140, height), anchor="top", stretch=False)
    content.get("RectTransform").fields["pivot"] = [0.5, 1]
    content.add(ui.label("Text", policy_text, pos=(0, -20), size=(1100, height - 40), font=34, color=ui.WHITE,
                         align="UpperLeft", anchor="top"))
    content.children[0].get("RectTransform").fields["pivot"] = [0.5, 1]
    view.add(content)
    view.get("ScrollRect").fields["content"] = Ref(content, needs="RectTransform")
    win.add(view)
    bar = ui.panel("ScrollBar", pos=(612, -40), size=(14, 660), color="#ffffff20", raycast=False)
    thumb = ui.panel("Thumb", size=(0, 0), color=ui.PANEL_EDGE, raycast=False, stretch=True)
    bar.add(thumb)
    win.add(bar)
    view.get("ScrollRect").fields["verticalHandle"] = Ref(thumb, needs="RectTransform")
    c.add(panel)
    cross = ui.button("CloseButton", None, [], pos=(590, 370), size=(100, 100), color=ui.BUTTON_RED, active=False)
    cross.add(icon("Icon", "Cross", size=(64, 64)))
    c.add(cross)
    policy.comp("privacypolicy", scrollview=Ref(panel), crossbt=Ref(cross), privacyButton=Ref(privacy_button))
    privacy_button.get("Button").fields["onClick"] += [click_on(privacy_button),
                                                        Call(policy, "privacypolicy", "OnPrivacyButtonClicked")]
    cross.get("Button").fields["onClick"] += [click_on(cross), Call(policy, "privacypolicy", "OnExitButtonClicked")]

    # The exit confirmation, with the ad service's two links for a player on the way out.
    exit_root, ewin = ui.dialog("ExitDialog", "LEAVE THE CITY?", "The robots will still be out there. Quit the game?",
                                size=(1100, 700))
    # No comes first, so the keyboard's focus opens on it.
    ewin.add(icon_button("NoButton", "NO", "ArrowLeft", [Call(menu, "Zeb666_MainMenu_Ruk", "ButtonNo")],
                         pos=(220, -110), size=(380, 120), color=ui.BUTTON_GREEN, font=52))
    ewin.add(icon_button("YesButton", "YES", "Power", [Call(menu, "Zeb666_MainMenu_Ruk", "ButtonYes")],
                         pos=(-220, -110), size=(380, 120), color=ui.BUTTON_RED, font=52))
    rate = icon_button("RateUsButton", "Rate us", "Star", [], pos=(-220, -265), size=(380, 90), color=ui.BUTTON_GREY,
                       font=38)
    rate.get("Button").fields["onClick"].append(click_on(rate))
    rate.comp("RateUS")
    more_games = icon_button("MoreGamesButton", "More games", "Apps", [], pos=(220, -265), size=(380, 90),
                             color=ui.BUTTON_GREY, font=38)
    more_games.get("Button").fields["onClick"].append(click_on(more_games))
    more_games.comp("MoreGames")
    ewin.add(rate, more_games)
    c.add(exit_root)

    menu.comp("Zeb666_MainMenu_Ruk", dialogexit=Ref(exit_root), play=Ref(play), feedback=Ref(feedback),
              exitbt=Ref(exitbt), buttonSound=Clip("click"))
    return roots


# --- the player selection ---

UNLOCK_HINTS = ["", "Win level 4 of Road Rescue to unlock", "Win level 7 of Road Rescue to unlock"]


def player_selection():
    stage, models, locks = showroom.stage()
    views = Obj("Views")
    for k in range(3):
        pos, rot = showroom.viewpoint(k)
        views.add(Obj("View%d" % k, pos=pos, rot=rot))
    pos, rot = showroom.viewpoint(0)
    cam = menu_camera(pos, rot, background="#0b1018", fov=50)
    cam.comp("Zeb666_CameraController", views=[Ref(v) for v in views.children], transitionSpeed=3)
    clicks = Obj("Clicks")
    audio(clicks, "click")
    roots = [cam, stage, views, clicks]

    c = ui.canvas("Canvas")
    roots.append(c)
    header(c, "CHOOSE YOUR ROBOT")

    info = ui.group("Info", pos=(0, 220), size=(1000, 150), anchor="bottom", stretch=False)
    info.add(ui.panel("Back", size=(1000, 150), color=SHADE, raycast=False))
    name = info.add(ui.label("Name", "STRIKER", pos=(0, 30), size=(900, 80), font=66, color=ui.GOLD, bold=True))
    tagline = info.add(ui.label("Tagline", "", pos=(0, -40), size=(900, 50), font=32, color=PALE))
    c.add(info)
    dots = ui.group("Markers", pos=(0, 196), size=(200, 22), anchor="bottom", stretch=False)
    markers = [dots.add(ui.panel("Marker%d" % k, pos=((k - 1) * 44, 0), size=(22, 22), color=ui.GOLD,
                                 sprite="Circle", raycast=False)) for k in range(3)]
    c.add(dots)

    lock = ui.group("LockSign", pos=(0, 60), size=(820, 130), anchor="bottom", stretch=False, active=False)
    lock.add(ui.panel("Back", size=(820, 130), color="#000000b8", raycast=False))
    lock.add(icon("Icon", "Lock", pos=(-340, 0), size=(84, 84), color=ui.GOLD))
    lock.add(ui.label("Title", "LOCKED", pos=(40, 28), size=(700, 56), font=46, color=ui.GOLD, bold=True))
    hint = lock.add(ui.label("Hint", "", pos=(40, -30), size=(700, 50), font=30, color=ui.WHITE))
    c.add(lock)

    ctl = Call(cam, "Zeb666_CameraController", "_previous")
    prev = ui.button("ArrowLeft", None, [click_on_shared(clicks), ctl], pos=(110, 0), size=(150, 190), color=ui.PANEL,
                     anchor="left")
    prev.add(icon("Icon", "ArrowLeft", size=(100, 100)))
    nxt = ui.button("ArrowRight", None, [click_on_shared(clicks), Call(cam, "Zeb666_CameraController", "_next")],
                    pos=(-110, 0), size=(150, 190), color=ui.PANEL, anchor="right")
    nxt.add(icon("Icon", "ArrowRight", size=(100, 100)))
    play = icon_button("PlayButton", "PLAY", "Play", [click_on_shared(clicks), Call(cam, "Zeb666_CameraController",
                                                                                    "_Selected")],
                       pos=(0, 70), size=(460, 120), color=ui.BUTTON_GREEN, anchor="bottom", font=60)
    # Play first: the keyboard's focus opens on it.
    c.add(play, prev, nxt)
    c.add(back_button([click_on_shared(clicks), Call(cam, "Zeb666_CameraController", "_back")]))
    cam.get("Zeb666_CameraController").fields["Playbtn"] = Ref(play)

    shown = Obj("PlayerSelectionInfo")
    shown.comp("PlayerSelectionInfo", names=[v[0] for v in showroom.VARIANTS],
               taglines=[v[1] for v in showroom.VARIANTS], hints=UNLOCK_HINTS, nameText=Ref(name, needs="Text"),
               taglineText=Ref(tagline, needs="Text"), hintText=Ref(hint, needs="Text"), lockSign=Ref(lock),
               markers=[Ref(m, needs="Image") for m in markers], locks=[None] + [Ref(lk) for lk in locks])
    roots.append(shown)
    return roots


def click_on_shared(obj):
    """The click of an object that already has its click source."""
    return Call(obj, "AudioSource", "play")


# --- the mode selection ---

MODES = [
    ("ROAD RESCUE", "MODE 1", "Clear the blocked roads, then stop the enemy's cars, droids, tanks and mech robots.",
     "#2f8fd8", "Zeb666_MissionOneSelection", 1, None),
    ("ROBOT INVASION", "MODE 2", "Evil robots attack the city. Destroy them before they do more damage.",
     "#d8443a", "Zeb666_MissionTwoSelection", 2, "Win all ten missions of Road Rescue to unlock"),
]


def mode_card(k, mode, selector):
    title, label, body, color, scene, mood, hint = mode
    card = ui.group("Mode%dCard" % (k + 1), pos=((k - 0.5) * 760, -40), size=(680, 620), stretch=False)
    bg = card.add(ui.panel("Card", size=(680, 620), color=color, raycast=False))
    card.add(ui.panel("Art", pos=(0, 110), size=(600, 300), color="#00000040", raycast=False))
    art = card.children[-1]
    if k == 0:
        for j, (x, w, h) in enumerate(((-190, 110, 120), (-60, 130, 210), (80, 100, 160), (200, 110, 240))):
            art.add(ui.panel("Tower%d" % j, pos=(x, -150 + h / 2, 0), size=(w, h), color="#ffffff30", raycast=False))
        art.add(icon("Icon", "Play", pos=(0, 0), size=(130, 130), color=ui.WHITE))
    else:
        art.add(icon("Icon", "Star", pos=(0, 0), size=(150, 150), color=ui.GOLD))
    card.add(ui.label("Label", label, pos=(0, -80), size=(600, 50), font=34, color=PALE, bold=True))
    card.add(ui.label("Title", title, pos=(0, -135), size=(640, 80), font=64, color=ui.WHITE, bold=True))
    card.add(ui.label("Body", body, pos=(0, -230), size=(600, 110), font=30, color=ui.WHITE))
    # The pressable part covers the card; its first child is the lock, drawn over everything.
    button = ui.button("Mode%dButton" % (k + 1), None,
                       [Call(selector, "Zeb666_LevelSelection_Ruk", "mood_selection", mood),
                        Call(selector, "Zeb666_LevelSelection_Ruk", "ChangeScene", scene)],
                       size=(680, 620), color="#ffffff00")
    button.get("Button").fields.update(targetGraphic=Ref(bg, needs="Image"))
    lock = ui.panel("Lock", size=(680, 620), color="#000000d8", raycast=False)
    lock.add(icon("Icon", "Lock", pos=(0, 70), size=(170, 170), color=ui.GOLD))
    lock.add(ui.label("Title", "LOCKED", pos=(0, -70), size=(560, 70), font=54, color=ui.GOLD, bold=True))
    lock.add(ui.label("Text", hint or "", pos=(0, -160), size=(560, 100), font=32, color=ui.WHITE))
    button.add(lock)
    if k > 0:
        button.get("Button").fields["interactable"] = False
    else:
        lock.active = False
    card.add(button)
    return card, button


def level_selection(templates):
    street = backdrop.street(templates, seed=23)
    cam = menu_camera((0, 24, -70), (14, 8, 0))
    selector = Obj("LevelSelection")
    audio(selector, "click")
    roots = [cam, street, selector]
    c = ui.canvas("Canvas")
    roots.append(c)
    bg = c.add(ui.panel("Background", size=(0, 0), color="#0d1b2a99", stretch=True, raycast=False))
    header(c, "SELECT MODE")
    scroll = ui.group("Scroll", size=(1600, 700), stretch=False)
    c.add(scroll)
    buttons = []
    for k, mode in enumerate(MODES):
        card, button = mode_card(k, mode, selector)
        scroll.add(card)
        buttons.append(button)
    btns = ui.group("Buttons")
    btns.add(back_button([Call(selector, "Zeb666_LevelSelection_Ruk", "OnBtnBack")]))
    c.add(btns)
    selector.comp("Zeb666_LevelSelection_Ruk", levelsContent=[Ref(b) for b in buttons], bg=Ref(bg), scroll=Ref(scroll),
                  btns=Ref(btns), buttonSound=Clip("click"))
    return roots


# --- the level grids ---

# What each level asks, shown on its button and while it loads.
LEVEL_KINDS = ["STONES", "STONES", "SNOW", "SNOW", "TREES", "CARS", "DROIDS", "DROIDS + CARS", "TANKS", "MECHS"]
LEVEL_HINTS = [
    "Stones block the roads. Shoot 5 of them to clear the way.",
    "More stones on the roads. Shoot 5 of them.",
    "Snow piles block the roads. Shoot 4 of them.",
    "A heavy snowfall: shoot 20 snow piles off the roads.",
    "Fallen trees block the roads. Shoot 4 of them.",
    "Enemy cars roam the city. Destroy 5 before they do more damage.",
    "Enemy droids patrol the streets. Destroy 6 of them.",
    "Destroy 4 enemy droids and 3 enemy cars.",
    "Enemy tanks roll in. Destroy 7 of them.",
    "Mech robots attack. Destroy 10 to open Robot Invasion.",
    "Evil robots attack the city. Shoot 2 of them.",
    "Evil robots attack the city. Shoot 3 of them.",
    "Evil robots attack the city. Shoot 4 of them.",
    "Evil robots attack the city. Shoot 5 of them.",
    "Evil robots attack the city. Shoot 6 of them.",
    "A new enemy weapon is coming your way. Destroy 6 robots.",
    "Advanced enemy robots broke the city's defences. Destroy 7.",
    "Armoured robots entered the city. Destroy 8 with heavy weapons.",
    "Armoured robots assault the city. Destroy 9 of them.",
    "The last wave: destroy 10 enemy robots.",
]

TILE = 210
PITCH = 245  # from tile to tile: a parked tile of the first slot then lies wholly off a 16:9 screen
PARKED_X = 1572  # where the first grid parks the buttons of the page not shown (see its component)


def level_button(index, number, kind, grid, grid_class, color):
    """A level tile: the number and kind of the level, and as its first child the lock."""
    b = ui.button("Level%dButton" % number, None, [Call(grid, grid_class, "levels", index)], size=(TILE, TILE),
                  color=color)
    b.get("Button").fields["interactable"] = False
    # The number is the tile's own text, so the lock (its first child) draws over it.
    ui.text_comp(b, str(number), font=100, color=ui.WHITE, bold=True)
    lock = ui.panel("Lock", size=(TILE, TILE), color="#000000a8", raycast=False)
    lock.add(icon("Icon", "Lock", pos=(TILE / 2 - 40, TILE / 2 - 42), size=(56, 56), color=ui.GOLD))
    b.add(lock)
    b.add(ui.panel("Strip", pos=(0, -TILE / 2 + 24), size=(TILE, 48), color="#00000060", raycast=False))
    b.add(ui.label("Kind", kind, pos=(0, -TILE / 2 + 24), size=(TILE - 10, 48), font=24, color=ui.WHITE, bold=True))
    return b


def loading_panel(grid):
    panel = ui.group("LoadingPanel", active=False)
    panel.add(ui.panel("Background", size=(0, 0), color=MENU_BG, stretch=True))
    panel.add(ui.label("Heading", "LOADING", pos=(0, 200), size=(1200, 70), font=46, color=PALE, bold=True))
    title = panel.add(ui.label("Title", "LEVEL 1", pos=(0, 110), size=(1200, 120), font=100, color=ui.GOLD, bold=True))
    hint = panel.add(ui.label("Hint", "", pos=(0, -20), size=(1300, 120), font=40, color=ui.WHITE))
    slider = Obj("Slider")
    ui.rect(slider, (0, -170), (1200, 44))
    slider.comp("Slider", interactable=False)
    slider.add(ui.panel("Track", size=(0, 0), color="#ffffff26", stretch=True, raycast=False))
    fill = ui.panel("Fill", size=(0, 0), color=ui.BUTTON_GREEN, stretch=True, raycast=False)
    fill.get("RectTransform").fields.update(anchorMax=[0, 1])
    slider.add(fill)
    # The handle rides on the end of the fill, a glowing dot that shows the bar moving.
    area = ui.group("HandleArea", size=(0, 0))
    handle = ui.group("Handle", size=(0, 0))
    handle.get("RectTransform").fields.update(anchorMin=[0, 0], anchorMax=[0, 1], sizeDelta=[64, 30])
    handle.add(ui.panel("Glow", size=(110, 110), color="#60ff7070", sprite="SoftCircle", raycast=False))
    handle.add(ui.panel("Dot", size=(52, 52), color=ui.WHITE, sprite="Circle", raycast=False))
    area.add(handle)
    slider.add(area)
    slider.get("Slider").fields.update(fillRect=Ref(fill, needs="RectTransform"),
                                       handleRect=Ref(handle, needs="RectTransform"))
    panel.add(slider)
    panel.add(ui.label("Tip", "Tip: change into the car or the bike to cross the city quickly.", pos=(0, -260),
                       size=(1300, 60), font=30, color=PALE))
    panel.comp("LoadingHint", hints=LEVEL_HINTS, title=Ref(title, needs="Text"), text=Ref(hint, needs="Text"))
    return panel, slider


def mission_selection(mode):
    """The level grid of mode 1 (ten tiles, five to a page, flying in) or mode 2 (all ten)."""
    one = mode == 1
    grid_class = "Zeb666_MissionOneSelection_Ruk" if one else "Zeb666_MissionTwoSelection_Ruk"
    cam = menu_camera((0, 1, -10), (0, 0, 0), background=MENU_BG)
    grid = Obj("LevelGrid")
    audio(grid, "click")
    roots = [cam, grid]
    c = ui.canvas("Canvas")
    roots.append(c)
    c.add(ui.panel("Background", size=(0, 0), color=MENU_BG, stretch=True, raycast=False))
    # Big faint numbers of the mode behind the tiles.
    c.add(ui.label("Watermark", str(mode), pos=(0, -60), size=(900, 900), font=760, color="#ffffff08", bold=True))
    header(c, "ROAD RESCUE" if one else "ROBOT INVASION", "MODE %d  \u2022  CHOOSE A MISSION" % mode)
    tiles = ui.group("Levels", pos=(0, -40), size=(1400, 600), stretch=False)
    c.add(tiles)
    colors = ["#2f8fd8", "#2f8fd8", "#3fa0b8", "#3fa0b8", "#3f9a5a", "#c07a2a", "#9a4ad8", "#9a4ad8", "#6a7a4a",
              "#b8443a"] if one else ["#d8443a"] * 5 + ["#b83a6a"] * 5
    buttons = []
    for k in range(10):
        index = k if one else 10 + k
        if one:
            # Five to a page, in one row; each tile's slot is its place, and it waits parked.
            slot = ui.group("Slot%d" % (k + 1), pos=((k % 5 - 2) * PITCH, 0), size=(TILE, TILE), stretch=False)
        else:
            slot = ui.group("Slot%d" % (k + 1), pos=((k % 5 - 2) * PITCH, 125 if k < 5 else -125),
                            size=(TILE, TILE), stretch=False)
        b = level_button(index, index + 1, LEVEL_KINDS[k] if one else "ROBOTS", grid, grid_class, colors[k])
        if one:
            b.get("RectTransform").fields["anchoredPosition"] = [PARKED_X, 0, 0]
        slot.add(b)
        tiles.add(slot)
        buttons.append(b)

    panel, slider = loading_panel(grid)
    fields = dict(levelsContent=[Ref(b) for b in buttons], loading=Ref(panel), myslider=Ref(slider, needs="Slider"),
                  buttonSound=Clip("click"))
    back = back_button([Call(grid, grid_class, "OnBtnBack")])
    c.add(back)
    # The page arrows: "leftbutton" leads to the second page, "Rightbutton" back to the first.
    to_first = ui.button("ArrowLeft", None, [], pos=(110, -40), size=(140, 180), color=ui.PANEL, anchor="left",
                         active=False)
    to_first.add(icon("Icon", "ArrowLeft", size=(90, 90)))
    c.add(to_first)
    fields["Rightbutton"] = Ref(to_first)
    if one:
        to_second = ui.button("ArrowRight", None, [], pos=(-110, -40), size=(140, 180), color=ui.PANEL,
                              anchor="right")
        to_second.add(icon("Icon", "ArrowRight", size=(90, 90)))
        c.add(to_second)
        to_second.get("Button").fields["onClick"] += [click_on_shared(grid),
                                                      Call(grid, grid_class, "SecondAnimation")]
        to_first.get("Button").fields["onClick"] += [click_on_shared(grid), Call(grid, grid_class, "FirstAnimation")]
        fields.update(leftbutton=Ref(to_second), startdelay=1, Delay=0.01, firsHalfLevel=4)
    c.add(panel)
    grid.comp(grid_class, **fields)
    return roots


def scenes(templates):
    """The front end's scenes: {name: (roots, sky box material or None)}."""
    return {
        "Startup": (startup(), None),
        "Wix03MainMenu": (main_menu(templates), "CitySky"),
        "Wix03PlayerSelection": (player_selection(), None),
        "Wix03LevelSelection": (level_selection(templates), "CitySky"),
        "Zeb666_MissionOneSelection": (mission_selection(1), None),
        "Zeb666_MissionTwoSelection": (mission_selection(2), None),
    }
