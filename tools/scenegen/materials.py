"""The materials the generated scenes draw with (content/materials/NAME.json).

The city is drawn in flat colours: few materials, so the renderer batches many objects per
draw call. Glows are unlit (lamps, visors, beacons); effects are additive.
"""

# name: (shader, colour, extra properties)
PALETTE = {
    # streets
    "Asphalt": ("lit", "#3a3d42", {}),
    "LaneWhite": ("lit", "#e6e6de", {}),
    "Pavement": ("lit", "#a9a59c", {}),
    "Kerb": ("lit", "#cfcac0", {}),
    "Grass": ("lit", "#5b8a3a", {}),
    "Concrete": ("lit", "#8e8e88", {}),
    "Water": ("lit", "#3f86c0", {"_EmissionColor": "#0a1c2c"}),
    "CanalBed": ("lit", "#3b4a40", {}),
    "BollardYellow": ("lit", "#e0b020", {}),
    "LampMetal": ("lit", "#40454a", {}),
    "GlowLamp": ("unlit", "#fff2c0", {}),
    "Bark": ("lit", "#5a3d28", {}),
    "Leaves": ("lit", "#3f7d33", {}),
    "LeavesDark": ("lit", "#2e5e2c", {}),
    # buildings
    "FacadeSand": ("lit", "#c8b48a", {}),
    "FacadeBrick": ("lit", "#9a4a36", {}),
    "FacadeGrey": ("lit", "#7d8288", {}),
    "FacadeBlue": ("lit", "#5a7896", {}),
    "FacadeCream": ("lit", "#e0d6bc", {}),
    "FacadeTeal": ("lit", "#4f8f8a", {}),
    "FacadeWhite": ("lit", "#e6e6e2", {}),
    "FacadeRust": ("lit", "#a8663c", {}),
    "ShopGlass": ("lit", "#2d3f4f", {"_EmissionColor": "#141e26"}),
    "Awning": ("lit", "#6b2f2a", {}),
    "WindowGlass": ("lit", "#34506b", {"_EmissionColor": "#101820"}),
    "Roof": ("lit", "#565656", {}),
    "RoofPlant": ("lit", "#6f7378", {}),
    # road blocks and targets
    "Stone": ("lit", "#7a746c", {}),
    "StoneDark": ("lit", "#5c5750", {}),
    "Snow": ("lit", "#f4f7fb", {}),
    "GlowBeacon": ("additive", "#40ff9050", {}),
    # cars in the streets
    "CarPaintRed": ("lit", "#b3261e", {}),
    "CarPaintBlue": ("lit", "#1f4fa3", {}),
    "CarPaintWhite": ("lit", "#e9e9e9", {}),
    "CarPaintYellow": ("lit", "#e7b416", {}),
    "CarPaintBlack": ("lit", "#1b1b1d", {}),
    "CarPaintSilver": ("lit", "#a9adb3", {}),
    "Glass": ("lit", "#22303c", {"_EmissionColor": "#0c1218"}),
    "Tyre": ("lit", "#1a1a1a", {}),
    # the player forms
    "RobotBlue": ("lit", "#2a5db0", {}),
    "RobotSteel": ("lit", "#a9b0b8", {}),
    "RobotDark": ("lit", "#2b2f36", {}),
    "RocketRed": ("lit", "#c8261c", {}),
    "CarGreen": ("lit", "#4d6b2f", {}),
    "BikeRed": ("lit", "#b8202a", {}),
    "HeliOlive": ("lit", "#5b6b3a", {}),
    "PlaneGrey": ("lit", "#8a949e", {}),
    "RotorBlade": ("lit", "#303236", {}),
    "GlowCyan": ("unlit", "#40e0ff", {}),
    "GlowWhite": ("unlit", "#fffbe8", {}),
    "GlowRed": ("unlit", "#ff2a1a", {}),
    "GlowOrange": ("unlit", "#ff8a20", {}),
    "GlowGreen": ("unlit", "#50ff60", {}),
    "Burnt": ("lit", "#2a2522", {}),
    "BurntMetal": ("lit", "#3d3833", {}),
    # enemies, traffic and what is left of them
    "EnemyRed": ("lit", "#8c1d18", {}),
    "EnemyBlack": ("lit", "#1e1f24", {}),
    "EnemyGold": ("lit", "#c9a227", {}),
    "TankOlive": ("lit", "#5f6b3c", {}),
    "TankSand": ("lit", "#a89468", {}),
    "MechGrey": ("lit", "#55606b", {}),
    "DroidShell": ("lit", "#c9ced4", {}),
    "Rubble": ("lit", "#6b6259", {}),
    "GlowYellow": ("unlit", "#ffd84a", {}),
    # effects
    "GlowCyanClear": ("additive", "#40c0ff80", {}),
    "GlowRedClear": ("additive", "#ff402080", {}),
    "GlowYellowClear": ("additive", "#ffd04a90", {}),
    "GlowOrangeClear": ("additive", "#ff902080", {}),
    "GlowWhiteClear": ("additive", "#e0f0ff60", {}),
}

SKY = {
    "CitySky": {"shader": "skybox",
                "floats": {"_Rotation": 0, "_Clouds": 0.5},
                "colors": {"_SkyTop": "#3a6fd0", "_SkyHorizon": "#bcd4ea", "_SkyBottom": "#5a5e66"}},
}


def documents(palette=None, sky=None):
    """{name: JSON document} of every material (of this palette and sky, by default the city's)."""
    palette = PALETTE if palette is None else palette
    sky = SKY if sky is None else sky
    out = {}
    for name, (shader, color, extra) in sorted(palette.items()):
        doc = {"shader": shader, "color": color}
        if extra:
            doc["colors"] = dict(extra)
        out[name] = doc
    for name, doc in sorted(sky.items()):
        out[name] = doc
    return out
