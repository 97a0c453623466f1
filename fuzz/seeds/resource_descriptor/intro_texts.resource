<!-- English texts of the splash screens (text ids intro\splash\KEY and intro\survey\KEY), and the
     exit question. -->
<texts>
  <resource name="intro_texts" type="texts">
    <chapter name="intro">
      <section name="splash">
        <phrase name="caption" text="The Lantern Survey"/>
        <phrase name="prompt" text="Click to continue"/>
      </section>
      <section name="survey">
        <phrase name="line" text="Night falls over the survey camp…"/>
      </section>
    </chapter>
  </resource>
</texts>
