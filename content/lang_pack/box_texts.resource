<!-- English texts of the message boxes: the button labels (box\labels\KEY), the sample's questions
     and notices (default\boxes\KEY) and the flow demo's notice (default\flow\KEY). -->
<texts>
  <resource name="box_texts" type="texts">
    <chapter name="box">
      <section name="labels">
        <phrase name="ok" text="OK"/>
        <phrase name="yes" text="Yes"/>
        <phrase name="no" text="No"/>
        <phrase name="cancel" text="Cancel"/>
      </section>
    </chapter>
    <chapter name="default">
      <section name="boxes">
        <phrase name="question_title" text="The old lantern"/>
        <phrase name="question" text="Light the lantern before you go on?"/>
        <phrase name="notice_title" text="Lantern lit"/>
        <phrase name="notice" text="The lantern burns with a steady flame."/>
        <phrase name="name_title" text="Your name"/>
        <phrase name="name_prompt" text="Sign the visitors' book:"/>
        <phrase name="done_title" text="Thank you"/>
        <phrase name="done" text="The book is signed. Enjoy your stay."/>
      </section>
      <section name="flow">
        <phrase name="title" text="The yard"/>
        <phrase name="message" text="The gate behind you leads back to the hall."/>
      </section>
    </chapter>
  </resource>
</texts>
