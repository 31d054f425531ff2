#!/usr/bin/env python3
"""Writes the viewer's action icons: plain framed tiles, one colour per action, in 16 and 24
pixels. Run from the repository root; the pictures are committed, so the build needs no Python."""
import hashlib, os, struct, zlib

STEMS = """file_open view_info view_text view_legend view_nav_cube view_dropshadow view_fringes
view_move_as_outline view_reset view_frame_model view_rubberband_zoom view_perspective
view_auto_rotation_point view_set_rotation_point view_zoom_navigation view_walk_navigation
view_pick_part view_pick_element view_pick_node view_measure_distance
view_delete_distance_measurement view_fullscreen view_sync viewports_1 viewports_2h viewports_2v
viewports_3h_12 viewports_3v_12 viewports_4v animation_play_bwd animation_step_bwd animation_pause
animation_stop animation_step_fwd animation_play_fwd case_next case_prev panel_cases
panel_selection panel_settings panel_results vessra/panel_perla vessra/perla_report""".split()
SMALL_ONLY = "view_from_pos_x view_from_neg_x view_from_pos_y view_from_neg_y view_from_pos_z view_from_neg_z".split()
# The settings panel's draw style buttons, tab pages and set filter buttons.
STEMS += """draw_style_visible draw_style_lines draw_style_surface draw_style_points draw_style_meshlines
draw_style_outlines draw_style_meshoutlines draw_style_hiddenlines tab_part tab_elements tab_nodes set_draw_style_all
set_draw_style_visible set_draw_style_invisible""".split()


def png(size, rgb):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            row += bytes((40, 40, 40, 255)) if edge else bytes(rgb + (255,))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")


def main():
    root = "viewer/resources/icons"
    for stem in STEMS + SMALL_ONLY:
        digest = hashlib.md5(stem.encode()).digest()
        rgb = (64 + digest[0] % 160, 64 + digest[1] % 160, 64 + digest[2] % 160)
        for size in ((16,) if stem in SMALL_ONLY else (16, 24)):
            path = os.path.join(root, "%s_%dx%d.png" % (stem, size, size))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(png(size, rgb))


if __name__ == "__main__":
    main()
