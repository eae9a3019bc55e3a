import type { ChangeCard, ChangeTab, TransferCard } from "./changeTables";

interface Props {
  cards: readonly ChangeCard[];
  transfer: TransferCard;
  tab: ChangeTab;
  onSelect: (tab: ChangeTab) => void;
}

/** The equation as a row of cards; each card selects the list below it. */
export function ChangeCards({ cards, transfer, tab, onSelect }: Props) {
  return (
    <div className="change-cards" role="tablist" aria-label="장기재고 증감 항목">
      {cards.map((c) => (
        <div key={c.id} className="change-card-slot">
          <button
            type="button"
            role="tab"
            aria-selected={c.tab === tab}
            className={`change-card${c.tab === tab ? " on" : ""}`}
            title={c.title}
            data-card={c.id}
            onClick={() => onSelect(c.tab)}
          >
            <span className="change-card-label">{c.label}</span>
            <span className={`change-card-value tone-${c.tone}`}>{c.value}</span>
            <span className={`change-card-sub tone-${c.subTone}`}>{c.sub}</span>
          </button>
          {c.op !== undefined && (
            <span className="change-op" aria-hidden>
              {c.op}
            </span>
          )}
        </div>
      ))}
      <button
        type="button"
        role="tab"
        aria-selected={tab === "transfer"}
        className={`change-card transfer${tab === "transfer" ? " on" : ""}`}
        title="창고 이동 목록 보기"
        data-card="transfer"
        onClick={() => onSelect("transfer")}
      >
        <span className="change-card-label">창고 이동 (증감 제외)</span>
        <span className="change-card-value">{transfer.value}</span>
        <span className="change-card-sub tone-muted">{transfer.sub}</span>
      </button>
    </div>
  );
}
