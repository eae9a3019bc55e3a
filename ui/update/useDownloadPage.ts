import { useEffect, useState } from "react";
import { errorMessage, downloadPageUrl } from "../storage";
import { useStore } from "../store";
import { useUpdateFlow } from "./UpdateContext";

/**
 * The download page of the user's update address (blank means the built-in one): `address` is empty
 * until it is known or when there is none; `open` shows the page in the browser.
 */
export function useDownloadPage(userUrl: string): { address: string; open: () => void } {
  const flow = useUpdateFlow();
  const store = useStore();
  const [address, setAddress] = useState("");
  useEffect(() => {
    let live = true;
    void flow.resolveUpdateUrl(userUrl).then((url) => {
      if (live) setAddress(url);
    });
    return () => {
      live = false;
    };
  }, [flow, userUrl]);

  const open = () => {
    flow.bridge.openExternal(downloadPageUrl(address)).catch((e: unknown) => {
      store.toast(errorMessage(e), "error");
    });
  };
  return { address, open };
}
