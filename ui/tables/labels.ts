// How lists show a line whose item name or item group is blank.
export const UNGROUPED_LABEL = "(품목군 미지정)";
export const BLANK_ITEM_LABEL = "(품명 빈칸)";
