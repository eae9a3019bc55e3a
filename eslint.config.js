import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import importX, { createNodeResolver } from "eslint-plugin-import-x";
import globals from "globals";

// The interface's folders, each above the ones it may use: a folder imports only folders listed before it,
// so no two folders can depend on each other (which also spares a whole-graph cycle search on every run).
const FOLDERS = [
  "core",
  "spreadsheet",
  "charts",
  "import",
  "storage",
  "store",
  "tables",
  "shell",
  "update",
  "settings",
  "data",
  "planning",
  "dashboard",
  "report",
  "status",
  "lotPanel",
  "detail",
  "change",
];

// Test data modules that tests of other folders share; they are never part of a folder's public API.
const TEST_DATA = ["./fixtures.ts", "./testRows.ts", "./testZip.ts"];

const dir = (folder) => `./ui/${folder}`;

// Another folder is entered through its index.ts only.
const throughIndex = FOLDERS.map((folder) => ({
  target: [
    ...FOLDERS.filter((other) => other !== folder).map(dir),
    "./ui/App.tsx",
    "./ui/main.tsx",
    "./e2e",
    "./bench",
  ],
  from: dir(folder),
  except: ["./index.ts", ...TEST_DATA],
  message: `Import from ui/${folder}/index.ts; export what other folders need from there.`,
}));

// The run's speed machinery has one owner; the other core files reach it through its index.ts.
const sessionDoor = {
  target: "./ui/core/*.{ts,tsx}",
  from: "./ui/core/session",
  except: ["./index.ts"],
  message: "Import from ui/core/session/index.ts; export what other core files need from there.",
};

const downwardOnly = FOLDERS.slice(0, -1).map((folder, i) => ({
  target: dir(folder),
  from: FOLDERS.slice(i + 1).map(dir),
  message: `ui/${folder} may use only the folders listed before it in eslint.config.js.`,
}));

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "build/**", "host/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: { "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js"] })] },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
      "import-x/no-restricted-paths": ["error", { zones: [...throughIndex, sessionDoor] }],
    },
  },
  {
    // A test is imported by nothing, so its imports of higher folders cannot close a cycle.
    files: ["ui/**/*.{ts,tsx}"],
    ignores: ["ui/**/*.test.{ts,tsx}"],
    rules: { "import-x/no-restricted-paths": ["error", { zones: [...throughIndex, sessionDoor, ...downwardOnly] }] },
  },
);
