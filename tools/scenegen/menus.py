"""The start-up scene and the front-end screens, in their first form: each has its title and the
buttons that lead on and back, so that home, next and restart always reach a real scene."""
import ui
from look import audio, camera
from scene import Call, Obj

MENU_BG = "#0d1b2a"


def scene_button(name, caption, scene, pos, size=(420, 110), color=ui.BUTTON, anchor="center"):
    """A button that opens another scene of the build list (by name)."""
    b = ui.button(name, caption, pos=pos, size=size, color=color, anchor=anchor)
    b.comp("SceneButton", scene=scene)
    b.get("Button").fields["onClick"].append(Call(b, "SceneButton", "Open"))
    return b


def screen(title, subtitle=None, music="menu_music"):
    """The objects every screen has: a camera with the menu music, a canvas with a backdrop and
    a title. Returns (roots, canvas)."""
    cam = Obj("Main Camera", pos=(0, 1, -10), tag="MainCamera")
    camera(cam, fov=60, background=MENU_BG)
    audio(cam, music, loop=True, volume=0.6, play_on_awake=True)
    c = ui.canvas("Canvas")
    c.add(ui.panel("Background", size=(0, 0), color=MENU_BG, stretch=True, raycast=False))
    c.add(ui.panel("Stripe", pos=(0, -250), size=(1920, 8), anchor="top", color=ui.PANEL_EDGE, raycast=False))
    c.add(ui.label("Title", title, pos=(0, -150), size=(1600, 140), anchor="top", font=96, color=ui.GOLD, bold=True))
    if subtitle:
        c.add(ui.label("Subtitle", subtitle, pos=(0, -300), size=(1500, 80), anchor="top", font=40))
    return [cam, c], c


def back_button(target="Wix03MainMenu", caption="Back"):
    return scene_button("BackButton", caption, target, pos=(60, 60), size=(260, 100), color=ui.BUTTON_GREY,
                        anchor="bottomleft")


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


def main_menu():
    roots, c = screen("MORPHBOT", "Robot city defender")
    c.add(scene_button("PlayButton", "PLAY", "Wix03GamePlay", pos=(0, 40), size=(460, 130), color=ui.BUTTON_GREEN))
    c.add(scene_button("PlayerButton", "Choose Robot", "Wix03PlayerSelection", pos=(0, -120)))
    c.add(scene_button("ModeButton", "Missions", "Wix03LevelSelection", pos=(0, -260)))
    return roots


def player_selection():
    roots, c = screen("CHOOSE YOUR ROBOT")
    for k, (name, color) in enumerate((("Striker", ui.BUTTON), ("Titan", ui.BUTTON_GREY), ("Phantom", ui.BUTTON_GREY))):
        card = ui.panel("Player%d" % (k + 1), pos=((k - 1) * 460, 40), size=(400, 460), color=ui.PANEL)
        card.add(ui.label("Name", name, pos=(0, 170), size=(360, 80), font=48, color=ui.GOLD, bold=True))
        card.add(ui.panel("Portrait", pos=(0, 0), size=(260, 240), color=color, raycast=False))
        c.add(card)
    c.add(scene_button("SelectButton", "SELECT", "Wix03LevelSelection", pos=(-60, 60), size=(320, 110),
                       color=ui.BUTTON_GREEN, anchor="bottomright"))
    c.add(back_button())
    return roots


def level_selection():
    roots, c = screen("SELECT MODE")
    c.add(scene_button("Mode1Button", "MODE 1  Road Rescue", "Zeb666_MissionOneSelection", pos=(0, 40),
                       size=(640, 130), color=ui.BUTTON_GREEN))
    c.add(scene_button("Mode2Button", "MODE 2  Robot Invasion", "Zeb666_MissionTwoSelection", pos=(0, -130),
                       size=(640, 130)))
    c.add(back_button("Wix03PlayerSelection"))
    c.add(scene_button("HomeButton", "Home", "Wix03MainMenu", pos=(-60, 60), size=(260, 100), color=ui.BUTTON_GREY,
                       anchor="bottomright"))
    return roots


def mission_selection(title):
    roots, c = screen(title)
    grid = ui.group("Levels", stretch=False, size=(1500, 500), pos=(0, -20))
    for k in range(10):
        x = (k % 5 - 2) * 280
        y = 110 if k < 5 else -110
        grid.add(scene_button("Level%d" % (k + 1), str(k + 1), "Wix03GamePlay", pos=(x, y), size=(200, 170),
                              color=ui.BUTTON_GREEN if k == 0 else ui.BUTTON))
    c.add(grid)
    c.add(back_button("Wix03LevelSelection"))
    c.add(scene_button("HomeButton", "Home", "Wix03MainMenu", pos=(-60, 60), size=(260, 100), color=ui.BUTTON_GREY,
                       anchor="bottomright"))
    return roots
