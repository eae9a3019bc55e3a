import { describe, expect, it } from "vitest";
import { downloadPageUrl, previousManifestUrl } from "./urls";

describe("downloadPageUrl", () => {
  it.each([
    ["https://u.example/rel/latest.json", "https://u.example/rel/"],
    ["https://u.example/rel/LATEST.JSON?t=1", "https://u.example/rel/"],
    ["https://u.example/rel/", "https://u.example/rel/"],
    ["https://u.example/rel/notlatest.json", "https://u.example/rel/notlatest.json"],
    ["https://u.example/latest.json/x", "https://u.example/latest.json/x"],
  ])("%s → %s", (url, page) => {
    expect(downloadPageUrl(url)).toBe(page);
  });
});

describe("previousManifestUrl", () => {
  it.each([
    ["https://u.example/rel/latest.json", "https://u.example/rel/previous.json"],
    ["https://u.example/rel/latest.json?token=abc", "https://u.example/rel/previous.json"],
    ["  https://u.example/rel/LATEST.JSON  ", "https://u.example/rel/previous.json"],
    ["https://u.example/rel/", "https://u.example/rel/previous.json"],
    ["https://u.example/rel//", "https://u.example/rel/previous.json"],
    ["https://u.example/rel", "https://u.example/rel/previous.json"],
  ])("%s → %s", (url, previous) => {
    expect(previousManifestUrl(url)).toBe(previous);
  });
});
