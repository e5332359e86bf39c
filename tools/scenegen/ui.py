"""User-interface building blocks on a 1920x1080 reference canvas: canvases, panels, texts,
buttons, sliders and joysticks.

Positions are canvas units from the anchor (the parent's centre unless told otherwise), y up.
"""
from scene import Events, Obj, Sprite

# Anchors by name: (x, y) fractions of the parent's rectangle.
ANCHORS = {
    "center": (0.5, 0.5),
    "top": (0.5, 1), "bottom": (0.5, 0),
    "left": (0, 0.5), "right": (1, 0.5),
    "topleft": (0, 1), "topright": (1, 1),
    "bottomleft": (0, 0), "bottomright": (1, 0),
}

# The house colours of the game's screens.
PANEL = "#142033e6"
PANEL_EDGE = "#2f8fd8"
DIM = "#000000a0"
BUTTON = "#2f8fd8"
BUTTON_GREEN = "#3fae4a"
BUTTON_RED = "#d8443a"
BUTTON_GREY = "#5a6470"
BUTTON_YELLOW = "#e8b820"
WHITE = "#ffffff"
TEXT_DARK = "#1a1a1a"
GOLD = "#ffd34d"


def rect(obj, pos=(0, 0), size=(100, 100), anchor="center", pivot=None, stretch=False):
    """Places `obj` on its parent: at `pos` from the named anchor, or over the whole parent
    (inset by `size` when stretching: sizeDelta is then added to the parent's size)."""
    if stretch:
        fields = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": list(size)}
        if any(pos):
            fields["anchoredPosition"] = [pos[0], pos[1], 0]
    else:
        a = ANCHORS[anchor]
        fields = {}
        if a != (0.5, 0.5):
            fields["anchorMin"] = list(a)
            fields["anchorMax"] = list(a)
        p = pivot if pivot is not None else a
        if tuple(p) != (0.5, 0.5):
            fields["pivot"] = list(p)
        fields["anchoredPosition"] = [pos[0], pos[1], 0]
        fields["sizeDelta"] = list(size)
    obj.comp("RectTransform", **fields)
    return obj


def canvas(name, order=0, active=True):
    o = Obj(name, active=active)
    o.comp("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5, sortingOrder=order)
    return o


def group(name, active=True, pos=(0, 0), size=(0, 0), anchor="center", stretch=True):
    """An invisible element that only groups others (a whole-screen layer by default)."""
    o = Obj(name, active=active)
    rect(o, pos, size, anchor, stretch=stretch)
    return o


def image(obj, color=WHITE, sprite="White", raycast=True):
    fields = {"sprite": Sprite(sprite), "color": color}
    if not raycast:
        fields["raycastTarget"] = False
    obj.comp("Image", **fields)
    return obj


def panel(name, pos=(0, 0), size=(800, 500), color=PANEL, anchor="center", active=True, sprite="White",
          raycast=True, stretch=False):
    o = Obj(name, active=active)
    rect(o, pos, size, anchor, stretch=stretch)
    image(o, color, sprite, raycast)
    return o


def text_comp(obj, text, font=36, color=WHITE, align="MiddleCenter", bold=False, wrap=True):
    fields = {"text": text, "fontSize": font, "color": color, "alignment": align}
    if bold:
        fields["fontStyle"] = "Bold"
    if not wrap:
        fields["wrap"] = False
    obj.comp("Text", **fields)
    return obj


def label(name, text, pos=(0, 0), size=(600, 80), font=36, color=WHITE, align="MiddleCenter", bold=False,
          anchor="center", active=True, stretch=False, wrap=True):
    o = Obj(name, active=active)
    rect(o, pos, size, anchor, stretch=stretch)
    text_comp(o, text, font, color, align, bold, wrap)
    return o


def button(name, caption, calls=(), pos=(0, 0), size=(300, 100), color=BUTTON, anchor="center", font=40,
           text_color=WHITE, active=True, sprite="White"):
    """A button with a label child named "Text"; `calls` are the click handlers in order."""
    o = Obj(name, active=active)
    rect(o, pos, size, anchor)
    image(o, color, sprite)
    o.comp("Button", onClick=Events(calls))
    if caption is not None:
        o.add(label("Text", caption, size=(0, 0), font=font, color=text_color, bold=True, stretch=True))
    return o


def dim(name="Dim", color=DIM):
    """A whole-screen shade behind a dialog; it also keeps touches off what lies behind."""
    return panel(name, size=(0, 0), color=color, stretch=True)


def dialog(name, title, body=None, size=(1000, 640), active=False, title_color=GOLD):
    """A modal dialog: a shade over the screen, a window with a title and an optional text.
    Returns (root, window) so that buttons can be added to the window."""
    root = group(name, active=active)
    root.add(dim())
    win = panel("Window", size=size, color=PANEL)
    root.add(win)
    win.add(panel("Frame", pos=(0, size[1] / 2 - 6), size=(size[0], 12), color=PANEL_EDGE, raycast=False))
    win.add(label("Title", title, pos=(0, size[1] / 2 - 80), size=(size[0] - 80, 90), font=64,
                  color=title_color, bold=True))
    if body is not None:
        win.add(label("Message", body, pos=(0, 40), size=(size[0] - 120, 200), font=38))
    return root, win


def joystick(name, pos, anchor, radius=130, active=True, interaction="EventsAndDirectControl", x=None, y=None,
             dead_zone=0.1):
    """An on-screen stick: a ring with a knob, driving the player form by its axes."""
    o = Obj(name, active=active)
    size = radius * 2 + 40
    rect(o, pos, (size, size), anchor)
    image(o, "#ffffff40", "Circle")
    fields = {"interaction": interaction, "radius": radius, "deadZone": dead_zone}
    if x:
        fields["axisX"] = x
    if y:
        fields["axisY"] = y
    o.comp("Joystick", **fields)
    knob = Obj("Knob")
    rect(knob, (0, 0), (radius, radius))
    image(knob, "#ffffffc0", "Circle", raycast=False)
    o.add(knob)
    return o
