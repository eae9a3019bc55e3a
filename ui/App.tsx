export function App() {
  return <main>원료 장기재고 관리</main>;
}
