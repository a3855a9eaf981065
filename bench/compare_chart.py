"""The chart of bench/compare: throughput bars per command and size, with the
ratios the targets are about written over them, as a hand-written SVG."""
import math
from xml.sax.saxutils import escape

WIDTH, HEIGHT = 1100, 470
PANEL_TOP, PANEL_BOTTOM = 70, 380
COLOURS = {"cp": "#8c8c8c", "block": "#1f5fa8", "stream": "#6fa8dc", "sox": "#d9642b"}
FONT = 'font-family="DejaVu Sans, Helvetica, Arial, sans-serif"'


def colour(row):
    if row["tool"] == "zelhost":
        return COLOURS["block"] if row["command"].endswith("block") else COLOURS["stream"]
    return COLOURS[row["tool"]]


def nice_top(value):
    """The axis' top and the distance between its ticks: 1, 2, 2.5 or 5 times a power
    of ten that gives four to six ticks, the top the first tick at or above
    value."""
    if value <= 0:
        return 1.0, 0.2
    power = 10 ** math.floor(math.log10(value / 5))
    for m in (1, 2, 2.5, 5, 10, 20):
        spacing = m * power
        if value / spacing <= 6:
            return math.ceil(value / spacing) * spacing, spacing
    return value, value / 5


def size_label(n):
    for unit, scale in (("GB", 10**9), ("MB", 10**6), ("KB", 10**3)):
        if n >= scale:
            return f"{n / scale:g} {unit}"
    return f"{n} B"


def text(x, y, s, size=11, anchor="middle", weight="normal", fill="#222", extra=""):
    return (f'<text x="{x:.1f}" y="{y:.1f}" {FONT} font-size="{size}" text-anchor="{anchor}" '
            f'font-weight="{weight}" fill="{fill}"{extra}>{escape(s)}</text>')


def ratio_label(row, plain_target, decoded_target):
    """The ratio a zelhost bar's target is about, and whether it is met."""
    if row["tool"] != "zelhost":
        return "", True
    if row["group"] == "plain":
        return f"{row['time_vs_cp']:.2f}×", row["time_vs_cp"] <= plain_target
    return f"{row['speed_vs_sox']:.2f}×", row["speed_vs_sox"] >= decoded_target


def target_mbps(rows, plain_target, decoded_target):
    """The throughput each group's zelhost bars must reach, per size."""
    out = {}
    for r in rows:
        if r["group"] == "plain" and r["tool"] == "cp":
            out[("plain", r["size"])] = r["mbps"] / plain_target
        if r["group"] == "decoded" and r["tool"] == "sox":
            out[("decoded", r["size"])] = r["mbps"] * decoded_target
    return out


def panel(rows, group, title, left, width, goals, goal_text, plain_target, decoded_target):
    parts = []
    mine = [r for r in rows if r["group"] == group]
    sizes = sorted({r["size"] for r in mine})
    names = list(dict.fromkeys(r["command"] for r in mine))
    top, spacing = nice_top(max([r["mbps"] for r in mine] +
                             [goals[(group, s)] for s in sizes if (group, s) in goals]) * 1.12)
    axis_left = left + 46
    plot_width = width - 56
    y = lambda v: PANEL_BOTTOM - (PANEL_BOTTOM - PANEL_TOP) * v / top  # noqa: E731
    parts.append(text(left + width / 2, PANEL_TOP - 34, title, 14, weight="bold"))
    tick = 0.0
    while tick <= top + spacing / 2:
        parts.append(f'<line x1="{axis_left}" x2="{axis_left + plot_width}" y1="{y(tick):.1f}" '
                     f'y2="{y(tick):.1f}" stroke="#e3e3e3"/>')
        parts.append(text(axis_left - 6, y(tick) + 4, f"{tick:g}", 10, "end", fill="#555"))
        tick += spacing
    parts.append(text(left + 10, (PANEL_TOP + PANEL_BOTTOM) / 2, "MB/s of input", 11, fill="#555",
                      extra=f' transform="rotate(-90 {left + 10} {(PANEL_TOP + PANEL_BOTTOM) / 2})"'))
    group_width = plot_width / max(len(sizes), 1)
    bar = min(48.0, group_width * 0.8 / max(len(names), 1))
    for i, size in enumerate(sizes):
        start = axis_left + i * group_width + (group_width - bar * len(names)) / 2
        zel_x = []
        for j, name in enumerate(names):
            r = next((o for o in mine if o["size"] == size and o["command"] == name), None)
            if r is None:
                continue
            x = start + j * bar
            h = PANEL_BOTTOM - y(r["mbps"])
            parts.append(f'<rect x="{x + 2:.1f}" y="{y(r["mbps"]):.1f}" width="{bar - 4:.1f}" '
                         f'height="{h:.1f}" fill="{colour(r)}"><title>{escape(name)}, '
                         f'{size_label(size)}: {r["mbps"]:.0f} MB/s, median {r["median"]:.3f} s'
                         f'</title></rect>')
            parts.append(text(x + bar / 2, y(r["mbps"]) - 5, f"{r['mbps']:.0f}", 10))
            label, met = ratio_label(r, plain_target, decoded_target)
            if label:
                parts.append(text(x + bar / 2, y(r["mbps"]) - 18, label, 10, weight="bold",
                                  fill="#1e7a3c" if met else "#c0392b"))
                zel_x.append(x)
        goal = goals.get((group, size))
        if goal is not None and zel_x:
            x0, x1 = min(zel_x), max(zel_x) + bar
            parts.append(f'<line x1="{x0:.1f}" x2="{x1:.1f}" y1="{y(goal):.1f}" y2="{y(goal):.1f}" '
                         f'stroke="#c0392b" stroke-width="1.5" stroke-dasharray="5,3"/>')
        parts.append(text(axis_left + (i + 0.5) * group_width, PANEL_BOTTOM + 18,
                          f"{size_label(size)} input", 12))
    parts.append(f'<line x1="{axis_left}" x2="{axis_left + plot_width}" y1="{PANEL_BOTTOM}" '
                 f'y2="{PANEL_BOTTOM}" stroke="#444"/>')
    parts.append(text(left + width / 2, PANEL_TOP - 16, goal_text, 10, fill="#c0392b"))
    return parts


def svg(rows, plain_target, decoded_target):
    goals = target_mbps(rows, plain_target, decoded_target)
    half = WIDTH / 2
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
             f'viewBox="0 0 {WIDTH} {HEIGHT}">',
             f'<rect width="{WIDTH}" height="{HEIGHT}" fill="#fff"/>']
    parts += panel(rows, "plain", "Plain 16-bit import, file to file", 10, half - 20, goals,
                   f"over zelhost: its time / cp's; dashed: the target, cp's MB/s / {plain_target:g}",
                   plain_target, decoded_target)
    parts += panel(rows, "decoded", "Decoded IMA ADPCM import, file to file", half + 10, half - 20,
                   goals, f"over zelhost: its MB/s / sox's; dashed: the target, {decoded_target:g}× sox's",
                   plain_target, decoded_target)
    legend = [("cp (raw copy)", COLOURS["cp"]), ("zelhost decode, block receptor, 64 KiB",
                                                 COLOURS["block"]),
              ("zelhost decode, stream receptor", COLOURS["stream"]), ("sox", COLOURS["sox"])]
    x = 60
    for name, fill in legend:
        parts.append(f'<rect x="{x}" y="{HEIGHT - 46}" width="12" height="12" fill="{fill}"/>')
        parts.append(text(x + 18, HEIGHT - 36, name, 11, "start"))
        x += 40 + 6.2 * len(name)
    parts.append(text(WIDTH / 2, HEIGHT - 12, "whole commands, median of interleaved rounds; "
                      "bar labels: MB/s of input, and over zelhost's bars the ratio its target is about, "
                      "green where met, red where missed", 10,
                      fill="#555"))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"
