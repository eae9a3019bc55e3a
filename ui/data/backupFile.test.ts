import { describe, expect, it } from "vitest";
import { addRowEdit, DEFAULT_SETTINGS, effectiveRows, type Settings } from "../core";
import { emptyItemGroups, setItemGroup } from "../import";
import { EMPTY_NOTES, parseBackup } from "../storage";
import { lots, snapshot } from "../storage/fixtures";
import { backupBytes, backupFileName, canBackup, restoreQuestion } from "./backupFile";

describe("backup file", () => {
  it("reads back as the same months, edits, groups and history, and asks with their counts", () => {
    const edited = addRowEdit(snapshot("2025-03"), {
      itemName: "원료 B",
      lot: "250301-01",
      warehouse: "1창고",
      qty: 7,
    });
    const bytes = backupBytes({
      settings: DEFAULT_SETTINGS as Settings,
      lots: lots(),
      rawSnapshots: { "2025-02": snapshot("2025-02"), "2025-03": edited },
      itemGroups: setItemGroup(emptyItemGroups(), "원료 A", "당류", ""),
      reportNotes: EMPTY_NOTES,
    });
    const data = parseBackup(new TextDecoder().decode(bytes));
    const restored = data.snapshots.find((s) => s.month === "2025-03");
    expect(restored && effectiveRows(restored)).toEqual(effectiveRows(edited));
    expect(restored?.edits?.log).toEqual(edited.edits?.log);
    expect(data.itemGroups.items["원료 a"]).toMatchObject({ g1: "당류" });
    expect(restoreQuestion(data)).toBe(
      "백업 파일(2개월, 메모/이력 1건)로 현재 데이터를 모두 교체합니다. 계속할까요?",
    );
  });

  it("is named with the local time stamp and offered while months or history exist", () => {
    expect(backupFileName(new Date(2025, 2, 7, 9, 5))).toBe("Kestrova_백업_20250307_0905.json");
    expect([canBackup(0, 0), canBackup(0, 3), canBackup(2, 0)]).toEqual([false, true, true]);
  });
});
