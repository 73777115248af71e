"""Wordings that no scene generator writes: texts that the game's code shows by key, and the
texts of the hand-written scenes and templates (health, the loading overlay, the UI test scene).
make_lang.py records them next to the generators' own."""
from tools.lang.texts import record

# Shown by code (src/objectives, src/level, src/publisher): the keys must stay as they are.
CODE = [
    ("objective.boarded.1", "She needs to catch her flight so Hurry Up!!!", "她要赶飞机，快点！！！"),
    ("objective.boarded.2", "Hurry Up!!! Drive her to the Airport", "快点！！！送她去机场"),
    ("objective.boarded.3", "Drive the lady to the Airport so she can Catch her flight on time.",
     "把这位女士送到机场，让她准时赶上航班。"),
    ("objective.boarded.4", "Let's Drive to the Airport and Drop the Lady on time",
     "开往机场，准时把女士送到"),
    ("objective.chase.1", "Escape from the Police Sight", "摆脱警察的视线"),
    ("objective.chase.2", "Evade the Airport Safely without being Caught by Police",
     "安全离开机场，不要被警察抓住"),
    ("objective.chase.3", "Deceive the Police Car and Escape from Airport", "甩掉警车，逃离机场"),
    ("objective.chase.4", "Drive fast and Escape from the Police Sight", "快速驾驶，摆脱警察的视线"),
    ("objective.supplies", "Transport the military supplies to the destination", "把军用物资运到目的地"),
    ("level.timeOver", "Time Over!!!", "时间到！！！"),
    # What happened, under the failure dialog's title.
    ("level.failed.water", "The bus went into the river.", "巴士冲进了河里。"),
    ("level.failed.rocks", "Falling rocks hit the bus.", "落石砸中了巴士。"),
    ("level.failed.pedestrian", "The bus ran into a pedestrian.", "巴士撞到了行人。"),
    ("level.failed.obstacle", "The bus knocked an obstacle off the road.", "巴士把障碍物撞下了路。"),
    ("level.failed.time", "The time ran out before the bus got there.", "巴士没能按时到达。"),
    ("level.failed.fuel", "The tank is empty.", "油箱空了。"),
    ("publisher.serviceTip", "Customer service: support@busline.example", "客服邮箱：support@busline.example"),
]

# The hand-written scenes' keys.
SCENES = [
    ("health.notice",
     "Healthy gaming advice\nSay no to bad games and pirated copies. Protect yourself and beware "
     "of scams.\nModerate play is good for the mind, addiction harms the body. Plan your time and "
     "enjoy a healthy life.",
     "健康游戏忠告\n抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
     "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。"),
    ("loading.label", "Loading...", "加载中..."),
    ("uitest.title", "Start driving", "开始驾驶"),
    ("uitest.play", "Play", "开始"),
]


def record_all():
    for key, en, zh in CODE + SCENES:
        record(key, en, zh)
