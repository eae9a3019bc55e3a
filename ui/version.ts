import { version } from "../package.json";

/** The program's version: package.json's, or the one a release build names (scripts/release.sh --version). */
export const APP_VERSION: string = import.meta.env?.VITE_KESTROVA_VERSION || version;
