import { useEffect, useRef } from "react";
import { useStore } from "../store";
import { useUpdateFlow } from "./UpdateContext";
import { UpdateDialog } from "./UpdateDialog";

/** Mounted once at the root once the data are loaded: the start check and the update dialog. */
export function UpdateRoot() {
  const flow = useUpdateFlow();
  const { settings } = useStore();
  const latest = useRef(settings);
  useEffect(() => {
    latest.current = settings;
  }, [settings]);
  useEffect(() => flow.scheduleAutoCheck(() => latest.current), [flow]);
  return <UpdateDialog />;
}
