export {
  buildDetailColumns,
  buildDetailRow,
  type DetailColumnOptions,
  type DetailRowOptions,
} from "./detailRows";
export { DetailPage } from "./DetailPage";
export { particleRo } from "./koParticle";
export { listDetail, type DetailInputs } from "./detailList";
export { EMPTY_FILTERS } from "./detailPreset";
export { selectionTargets } from "./detailActions";
